#include "app_fixture.h"
#include "ui/json_reader.h"
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

namespace kuis {
namespace {

std::string loadError(const std::string& json) {
  try {
    parseLayout(json, "broken.json");
  } catch (const AssetError& e) {
    return e.what();
  }
  return "no error";
}

std::string wrap(const std::string& screens, const std::string& shared = "[]") {
  return R"({"canvas": {"width": 100, "height": 100}, "styles": {"big": {"size": 30}},
             "sequences": {"s": {"shared": )" +
         shared + R"(, "screens": )" + screens + "}}}";
}

TEST(LayoutTest, BrokenLayoutsAreClearErrors) {
  const std::string ok = R"({"name": "go", "kind": "control", "rect": [0, 0, 10, 10]})";
  struct Case {
    std::string json;
    std::string message;
  } cases[] = {
      {"{ not json", "broken.json: not valid JSON"},
      {"{\"canvas\": {\"width\": 1, \"height\": 1}, \"sequences\": {}, \"extra\": 1}", "broken.json: unknown field 'extra'"},
      {wrap("[[" + ok + ", " + ok + "]]"), "broken.json: sequence 's', screen 1: duplicate element 'go'"},
      {wrap(R"([[{"name": "go", "kind": "control", "visble": false, "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1, element 'go': unknown field 'visble'"},
      {wrap(R"([[{"name": "go", "kind": "buton", "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1, element 'go': unknown kind 'buton'"},
      {wrap(R"([[{"kind": "control", "rect": [0, 0, 10, 10]}]])"), "broken.json: sequence 's', screen 1: a control needs a name"},
      {wrap(R"([[{"name": "go", "kind": "control", "rect": [95, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1, element 'go': field 'rect' reaches outside the canvas"},
      {wrap(R"([[{"name": "go", "kind": "control", "rect": [0, 0, 10]}]])"),
       "broken.json: sequence 's', screen 1, element 'go': field 'rect' must be [x, y, width, height]"},
      {wrap(R"([[{"name": "go", "kind": "control", "visible": "yes", "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1, element 'go': field 'visible' must be true or false"},
      {wrap(R"([[{"name": "go", "kind": "control", "style": "huge", "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1, element 'go': unknown style 'huge'"},
      {wrap(R"([[{"name": "m", "kind": "marker", "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1, element 'm': a marker needs an image"},
      {wrap(R"([[{"use": "hdr"}]])"), "broken.json: sequence 's', screen 1: uses unknown shared element 'hdr'"},
      {wrap("[[" + ok + "]]", R"([{"name": "go", "kind": "text", "rect": [0, 0, 10, 10]}])"),
       "broken.json: sequence 's', screen 1: element 'go' has the name of a shared element"},
      {wrap("[[" + ok + "]]", R"([{"name": "t", "kind": "text", "rect": [0, 0, 10, 10]}])"),
       "broken.json: sequence 's': shared element 't' is on no screen"},
      {wrap(R"([[{"kind": "host", "hosts": "nowhere"}]])"), "broken.json: sequence 's', screen 1: hosts unknown sequence 'nowhere'"},
      {wrap("[]"), "broken.json: sequence 's': field 'screens' must be a non-empty list"},
      {wrap(R"([[{"kind": "label", "text": "\xC3\x28", "rect": [0, 0, 10, 10]}]])"), "broken.json: not valid JSON"},
      {wrap(R"([[{"kind": "label", "outcome_of": "e", "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1: field 'outcome_of' must be a, b, c or d"},
      {R"({"canvas": {"width": 1, "height": 1}, "outcome": {"right_style": "green", "wrong_style": "red"}, "sequences": {}})",
       "broken.json: outcome: unknown style 'green'"},
      {wrap(R"([[{"name": "x", "kind": "control", "keys": ["enter"], "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1, element 'x': unknown key 'enter' (a, b, c, d, confirm or back)"},
      {wrap(R"([[{"kind": "label", "keys": ["back"], "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1: only a control takes keys and the focus"},
      {wrap(R"([[{"kind": "label", "focus": true, "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1: only a control takes keys and the focus"},
      {wrap(R"([[{"name": "x", "kind": "control", "heading": true, "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1, element 'x': only a text or a label is a heading or read with the next"},
      {wrap(R"([[{"kind": "picture", "image": "p", "group": "g", "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1: only controls and the texts that name them form a group"},
      {R"({"canvas": {"width": 1, "height": 1}, "sequences": {"s": {"toggle": 1, "screens": [[]]}}})",
       "broken.json: sequence 's': field 'toggle' must be true or false"},
      {R"({"canvas": {"width": 1, "height": 1}, "texts": {"right": 1}, "sequences": {}})",
       "broken.json: texts: field 'right' must be text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(loadError(c.json).substr(0, c.message.size()), c.message);
  }
}

// Sequences that host each other would be drawn inside each other without end.
TEST(LayoutTest, HostedSequenceLoopsAreRefused) {
  auto layoutOf = [](const std::string& sequences) {
    return R"({"canvas": {"width": 100, "height": 100}, "root": [{"kind": "host", "hosts": "a"}], "sequences": {)" +
           sequences + "}}";
  };
  auto seq = [](const std::string& name, const std::string& hosted) {
    std::string screen;
    for (char h : hosted) screen += std::string(screen.empty() ? "" : ", ") + R"({"kind": "host", "hosts": ")" + h + "\"}";
    return "\"" + name + R"(": {"screens": [[{"kind": "label", "rect": [0, 0, 1, 1]}], [)" + screen + "]]}";
  };
  struct Case {
    std::string name, sequences, message;
  } cases[] = {
      {"hosts itself", seq("a", "a"), "broken.json: a loop of hosted sequences: 'a' hosts 'a'"},
      {"two", seq("a", "b") + "," + seq("b", "a"),
       "broken.json: a loop of hosted sequences: 'a' hosts 'b', 'b' hosts 'a'"},
      {"three, off the root's path", seq("a", "b") + "," + seq("b", "c") + "," + seq("c", "d") + "," + seq("d", "b"),
       "broken.json: a loop of hosted sequences: 'b' hosts 'c', 'c' hosts 'd', 'd' hosts 'b'"},
      {"hosted by no one", seq("a", "") + "," + seq("x", "y") + "," + seq("y", "x"),
       "broken.json: a loop of hosted sequences: 'x' hosts 'y', 'y' hosts 'x'"},
      {"a shared host", seq("a", "") + R"(, "b": {"shared": [{"name": "h", "kind": "host", "hosts": "b"}], "screens": [[{"use": "h"}]]})",
       "broken.json: a loop of hosted sequences: 'b' hosts 'b'"},
      {"diamond, no loop", seq("a", "bc") + "," + seq("b", "d") + "," + seq("c", "d") + "," + seq("d", ""), "no error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadError(layoutOf(c.sequences)), c.message);
  }
}

TEST(LayoutTest, PrototypesAndFieldsAreRead) {
  auto layout = parseLayout(R"({"canvas": {"width": 100, "height": 100, "background": "#102030"},
    "styles": {"big": {"size": 30, "fill": "#FF000080", "align": "left", "bold": true}},
    "prototypes": {"button": {"kind": "control", "style": "big", "rect": [0, 0, 50, 20]}},
    "sequences": {"s": {"screens": [[{"name": "go", "proto": "button", "text": "Go", "visible": false}]]}}})",
                            "ok.json");
  const auto& e = layout.sequence("s").screens[0].elements[0];
  EXPECT_EQ(e.kind, ElementKind::Control);
  EXPECT_EQ(e.text, "Go");
  EXPECT_FALSE(e.visible);
  EXPECT_EQ(e.rect.w, 50);
  EXPECT_EQ(layout.background, (Colour{0x10, 0x20, 0x30, 255}));
  const Style& big = layout.style("big");
  EXPECT_EQ(big.fill, (Colour{255, 0, 0, 0x80}));
  EXPECT_EQ(big.align, Align::Left);
  EXPECT_TRUE(big.bold);
}

TEST(LayoutTest, TheFirstScreensPicturesAreThoseOnShowThroughEveryHost) {
  // b is hosted twice, its pictures named once; hidden pictures and later screens are not on show.
  auto layout = parseLayout(R"({"canvas": {"width": 100, "height": 100},
    "root": [{"kind": "picture", "image": "bar", "rect": [0, 0, 10, 10]}, {"kind": "host", "hosts": "a"},
             {"kind": "host", "hosts": "b"}],
    "sequences": {
      "a": {"screens": [[{"kind": "picture", "image": "emblem", "rect": [0, 0, 10, 10]},
                         {"name": "tick", "kind": "marker", "image": "hidden", "visible": false, "rect": [0, 0, 10, 10]},
                         {"kind": "host", "hosts": "b"},
                         {"name": "go", "kind": "control", "image": "emblem", "rect": [0, 0, 10, 10]}],
                        [{"kind": "picture", "image": "later", "rect": [0, 0, 10, 10]}]]},
      "b": {"screens": [[{"name": "icon", "kind": "control", "image": "icon", "rect": [0, 0, 10, 10]},
                         {"kind": "picture", "image": "bar", "rect": [0, 0, 10, 10]}]]},
      "c": {"screens": [[{"kind": "picture", "image": "not_hosted", "rect": [0, 0, 10, 10]}]]}}})",
                            "ok.json");
  EXPECT_EQ(picturesOnFirstScreen(layout), (std::vector<std::string>{"bar", "emblem", "icon"}));
}

TEST(LayoutTest, ScreenPrototypesFillTheirKeysAndTakeChanges) {
  auto layout = parseLayout(R"({"canvas": {"width": 100, "height": 100},
    "prototypes": {
      "button": {"kind": "control", "rect": [0, 0, 50, 20], "text": "Go"},
      "page": [{"kind": "picture", "image": "art_{n}", "rect": [0, 0, 10, 10]},
               {"name": "go{n}_btn", "proto": "button"},
               {"use": "count"}]},
    "sequences": {"s": {"shared": [{"name": "count", "kind": "text", "rect": [0, 50, 10, 10]}],
      "screens": [{"proto": "page", "with": {"n": ""}},
                  {"proto": "page", "with": {"n": "2"}, "change": {"go2_btn": {"text": "Done", "visible": false}}}]}}})",
                            "ok.json");
  const auto& screens = layout.sequence("s").screens;
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].elements[0].image, "art_");
  EXPECT_EQ(screens[0].elements[1].name, "go_btn");
  EXPECT_EQ(screens[0].elements[1].text, "Go");
  EXPECT_TRUE(screens[0].elements[1].visible);
  EXPECT_EQ(screens[1].elements[0].image, "art_2");
  EXPECT_EQ(screens[1].elements[1].name, "go2_btn");
  EXPECT_EQ(screens[1].elements[1].text, "Done") << "only the changed copy differs";
  EXPECT_FALSE(screens[1].elements[1].visible);
  EXPECT_TRUE(screens[1].elements[2].shared);

  const std::string protos = R"("prototypes": {"button": {"kind": "control", "rect": [0, 0, 10, 10]},
      "page": [{"name": "go{n}", "proto": "button"}]},)";
  auto broken = [&](const std::string& screen) {
    return loadError(R"({"canvas": {"width": 100, "height": 100}, )" + protos + R"( "sequences": {"s": {"screens": [)" +
                     screen + "]}}}");
  };
  struct Case {
    std::string screen, message;
  } cases[] = {
      {R"({"proto": "pgae", "with": {"n": "1"}})", "broken.json: sequence 's', screen 1: unknown prototype 'pgae'"},
      {R"({"proto": "button"})", "broken.json: sequence 's', screen 1: 'button' is an element prototype, not a screen's"},
      {R"([{"proto": "page"}])", "broken.json: sequence 's', screen 1: 'page' is a screen prototype, not an element's"},
      {R"({"proto": "page"})", "broken.json: sequence 's', screen 1, element 'go{n}': field 'name' has an unfilled {...}"},
      {R"({"proto": "page", "with": {"n": 1}})", "broken.json: sequence 's', screen 1: field 'with' must map keys to texts"},
      {R"({"proto": "page", "with": {"n": "1"}, "change": {"go2": {"text": "x"}}})",
       "broken.json: sequence 's', screen 1: changes element 'go2', which prototype 'page' lacks"},
      {R"({"proto": "page", "with": {"n": "1"}, "chnage": {}})", "broken.json: sequence 's', screen 1: unknown field 'chnage'"},
      {R"("page")", "broken.json: sequence 's', screen 1: a screen must be a list of elements or {\"proto\": ...}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    EXPECT_EQ(broken(c.screen), c.message);
  }
}

TEST(LayoutTest, LandscapePlacementsAreReadAndChecked) {
  auto layout = parseLayout(R"({"canvas": {"width": 100, "height": 200, "landscape": {"width": 200, "height": 100}},
    "styles": {"small": {"size": 10}, "big": {"size": 30}},
    "sequences": {"s": {"screens": [[{"name": "go", "kind": "control", "style": "big", "rect": [0, 150, 100, 50],
                                      "landscape": {"rect": [150, 0, 50, 100], "style": "small"}},
                                     {"kind": "label", "text": "x", "rect": [0, 0, 10, 10], "landscape": {"rect": [0, 0, 10, 10]}}]]}}})",
                            "ok.json");
  const auto& go = layout.sequence("s").screens[0].elements[0];
  EXPECT_EQ(go.rectIn(Orientation::Portrait).y, 150);
  EXPECT_EQ(go.rectIn(Orientation::Landscape).x, 150);
  EXPECT_EQ(go.styleIn(Orientation::Portrait), "big");
  EXPECT_EQ(go.styleIn(Orientation::Landscape), "small");
  EXPECT_EQ(layout.sequence("s").screens[0].elements[1].styleIn(Orientation::Landscape), "") << "the same as portrait";
  EXPECT_EQ(layout.canvas(Orientation::Landscape).width, 200);
  struct Window {
    int w, h;
    Orientation expected;
  } windows[] = {{450, 800, Orientation::Portrait},
                 {800, 450, Orientation::Landscape},
                 {600, 600, Orientation::Portrait},
                 {601, 600, Orientation::Landscape}};
  for (const auto& w : windows) EXPECT_EQ(layout.orientationFor(w.w, w.h), w.expected) << w.w << "x" << w.h;
  const Layout portraitOnly = parseLayout(wrap(R"([[{"name": "go", "kind": "control", "rect": [0, 0, 10, 10]}]])"), "p.json");
  EXPECT_EQ(portraitOnly.orientationFor(800, 450), Orientation::Portrait) << "no landscape placement to turn to";

  auto withLandscape = [](const std::string& element) {
    return R"({"canvas": {"width": 100, "height": 200, "landscape": {"width": 200, "height": 100}}, "styles": {},
               "sequences": {"s": {"screens": [[)" +
           element + "]]}}}";
  };
  struct Case {
    std::string json, message;
  } cases[] = {
      {withLandscape(R"({"name": "go", "kind": "control", "rect": [0, 0, 10, 10]})"),
       "broken.json: sequence 's', screen 1, element 'go': missing field 'landscape'"},
      {withLandscape(R"({"name": "go", "kind": "control", "rect": [0, 0, 10, 10], "landscape": {"rect": [0, 95, 10, 10]}})"),
       "broken.json: sequence 's', screen 1, element 'go', landscape: field 'rect' reaches outside the canvas"},
      {withLandscape(R"({"name": "go", "kind": "control", "rect": [0, 0, 10, 10], "landscape": {"rect": [0, 0, 10, 10], "style": "x"}})"),
       "broken.json: sequence 's', screen 1, element 'go', landscape: unknown style 'x'"},
      {withLandscape(R"({"name": "go", "kind": "control", "rect": [0, 0, 10, 10], "landscape": {"rct": [0, 0, 10, 10]}})"),
       "broken.json: sequence 's', screen 1, element 'go', landscape: unknown field 'rct'"},
      {wrap(R"([[{"name": "go", "kind": "control", "rect": [0, 0, 10, 10], "landscape": {"rect": [0, 0, 10, 10]}}]])"),
       "broken.json: sequence 's', screen 1, element 'go': field 'landscape' needs a landscape canvas"},
      {R"({"canvas": {"width": 100, "height": 200, "landscape": {"width": 100, "height": 200}}, "sequences": {}})",
       "broken.json: canvas, landscape: must be wider than tall"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(loadError(c.json), c.message);
  }
}

// A taller upright canvas: each screen's stretches take its extra rows by weight, what lies below
// a stretch moves down by its share, what lies across one grows, and a shared element sits
// alike on every screen.
TEST(LayoutTest, StretchesShareOutATallerCanvasByWeight) {
  const Layout layout = parseLayout(R"({"canvas": {"width": 100, "height": 200, "max_height": 300},
    "sequences": {"s": {"shared": [{"name": "foot", "kind": "text", "rect": [0, 180, 100, 20]}],
      "screens": [
        [{"stretch": [40, 60]}, {"stretch": [100, 140], "weight": 3},
         {"name": "head", "kind": "control", "rect": [0, 0, 100, 40]},
         {"name": "mid", "kind": "control", "rect": [0, 50, 100, 40]},
         {"name": "card", "kind": "control", "rect": [0, 90, 100, 60]},
         {"kind": "picture", "image": "p", "rect": [0, 150, 20, 20]},
         {"name": "all", "kind": "text", "rect": [0, 0, 100, 200]},
         {"use": "foot"}],
        [{"name": "still", "kind": "control", "rect": [0, 60, 100, 40]}],
        [{"stretch": [170, 180]}, {"use": "foot"}]]}}})",
                                    "tall.json");
  EXPECT_EQ(layout.tallest(), Placement(Orientation::Portrait, 100));
  EXPECT_EQ(layout.canvas(layout.tallest()).height, 300);
  const auto& first = layout.sequence("s").screens[0].elements;
  struct Case {
    std::size_t element;
    Rect tall;
  } cases[] = {
      {0, {0, 0, 100, 40}},     // above every stretch: stays
      {1, {0, 62.5f, 100, 52.5f}},  // half the lighter stretch above its top, all of it above its bottom
      {2, {0, 115, 100, 135}},  // across the heavier stretch: takes all 75 rows of it
      {3, {0, 250, 20, 20}},    // below both
      {4, {0, 0, 100, 300}},    // the whole canvas, still the whole canvas
      {5, {0, 280, 100, 20}},   // shared, at the bottom
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(first[c.element].name + first[c.element].image);
    const Rect r = first[c.element].rectIn(layout.tallest());
    EXPECT_FLOAT_EQ(r.y, c.tall.y);
    EXPECT_FLOAT_EQ(r.h, c.tall.h);
    EXPECT_EQ(r.x, c.tall.x);
    EXPECT_EQ(r.w, c.tall.w);
    EXPECT_EQ(first[c.element].rectIn(Placement{}).y, first[c.element].rect.y) << "the designed canvas as drawn";
  }
  EXPECT_EQ(layout.sequence("s").screens[1].elements[0].rectIn(layout.tallest()).y, 60) << "a screen with no stretch keeps its rows";
  EXPECT_EQ(layout.sequence("s").shared.at("foot").rectIn(layout.tallest()).y, 280) << "the shared element's own";

  auto tall = [](const std::string& screens, const std::string& canvas = R"("max_height": 300)") {
    return R"({"canvas": {"width": 100, "height": 200, )" + canvas +
           R"(}, "sequences": {"s": {"shared": [{"name": "t", "kind": "text", "rect": [0, 100, 10, 10]}], "screens": )" + screens + "}}}";
  };
  const std::string usesT = R"({"use": "t"})";
  struct Broken {
    std::string json, message;
  } broken[] = {
      {wrap(R"([[{"stretch": [10, 20]}]])"), "broken.json: sequence 's', screen 1: field 'stretch' needs a canvas with a 'max_height'"},
      {tall("[[" + usesT + R"(, {"stretch": [10, 20], "weight": 0}]])"), "broken.json: sequence 's', screen 1: field 'weight' must be a positive number"},
      {tall("[[" + usesT + R"(, {"stretch": [10, 20], "weight": 1e39}]])"), "broken.json: sequence 's', screen 1: field 'weight' must be a positive number"},
      {tall("[[" + usesT + R"(, {"stretch": [20, 10]}]])"),
       "broken.json: sequence 's', screen 1: field 'stretch' must be rows of the canvas, the top above the bottom"},
      {tall("[[" + usesT + R"(, {"stretch": [190, 210]}]])"),
       "broken.json: sequence 's', screen 1: field 'stretch' must be rows of the canvas, the top above the bottom"},
      {tall("[[" + usesT + R"(, {"stretch": [10]}]])"), "broken.json: sequence 's', screen 1: field 'stretch' must be [top, bottom]"},
      {tall("[[" + usesT + R"(, {"stretch": [10, 30]}, {"stretch": [20, 40]}]])"), "broken.json: sequence 's', screen 1: two stretches share rows"},
      {tall("[[" + usesT + R"(, {"stretch": [10, 30], "wieght": 2}]])"), "broken.json: sequence 's', screen 1: unknown field 'wieght'"},
      {tall("[[" + usesT + R"(, {"stretch": [0, 50]}, {"kind": "picture", "image": "p", "rect": [0, 40, 20, 20]}]])"),
       "broken.json: sequence 's', screen 1: picture 'p' lies across a stretch and would be drawn out of shape"},
      {tall("[[" + usesT + R"(, {"kind": "panel", "rect": [0, 0, 100, 200]}]])"),
       "broken.json: sequence 's', screen 1: reaches the canvas's bottom edge on a screen with no stretch"},
      {tall("[[" + usesT + "], [" + usesT + R"(, {"stretch": [0, 50]}]])"),
       "broken.json: sequence 's', screen 2, element 't': shared element 't' would sit elsewhere on a taller canvas"},
      {tall("[[" + usesT + "]]", R"("max_height": 150)"), "broken.json: canvas: field 'max_height' must be at least the height"},
  };
  for (const auto& c : broken) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(loadError(c.json).substr(0, c.message.size()), c.message);
  }
}

// The band below the canvas: placed in window points, as wide as the window, its rows shared out
// over a taller band; it takes no input and is the same in either placement.
TEST(LayoutTest, TheBandBelowTheCanvasIsPlacedInPointsAcrossTheWindow) {
  auto withBand = [](const std::string& screen) {
    return R"({"canvas": {"width": 100, "height": 200, "band_height": 40, "landscape": {"width": 200, "height": 100}},
      "sequences": {"b": {"band": true, "screens": [)" + screen + "]}}}";
  };
  const Layout layout = parseLayout(withBand(R"([{"stretch": [0, 10]}, {"stretch": [30, 40]},
      {"kind": "panel", "bleed": true, "rect": [0, 0, 100, 40]},
      {"kind": "label", "text": "tag", "decorative": true, "rect": [4, 10, 20, 20]},
      {"kind": "label", "text": "words", "bleed": true, "rect": [30, 0, 70, 40]}])"),
                                    "band.json");
  const auto& band = layout.sequence("b").screens[0].elements;
  Placement wide{Orientation::Landscape, 0};
  wide.bandWidth = 300;
  wide.bandExtra = 20;
  struct Case {
    std::size_t element;
    Rect designed, placed;
  } cases[] = {
      {0, {0, 0, 100, 40}, {0, 0, 300, 60}},   // across the band, however wide and tall
      {1, {4, 10, 20, 20}, {4, 20, 20, 20}},   // kept in the middle of a taller band
      {2, {30, 0, 70, 40}, {30, 0, 270, 60}},  // to the band's right end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const Rect d = band[c.element].rectIn(Placement{}), p = band[c.element].rectIn(wide);
    EXPECT_TRUE(band[c.element].band);
    EXPECT_EQ((std::vector<float>{d.x, d.y, d.w, d.h}), (std::vector<float>{c.designed.x, c.designed.y, c.designed.w, c.designed.h}));
    EXPECT_EQ((std::vector<float>{p.x, p.y, p.w, p.h}), (std::vector<float>{c.placed.x, c.placed.y, c.placed.w, c.placed.h}));
  }
  EXPECT_TRUE(band[1].decorative);

  struct Broken {
    std::string json, message;
  } broken[] = {
      {withBand(R"([{"name": "go", "kind": "control", "rect": [0, 0, 10, 10]}])"),
       "broken.json: sequence 'b', screen 1, element 'go': the band below the canvas takes no input and hosts nothing"},
      {withBand(R"([{"kind": "panel", "blocks_input": true, "rect": [0, 0, 10, 10]}])"),
       "broken.json: sequence 'b', screen 1: the band below the canvas takes no input"},
      {withBand(R"([{"kind": "label", "rect": [0, 0, 10, 10], "landscape": {"rect": [0, 0, 10, 10]}}])"),
       "broken.json: sequence 'b', screen 1: the band below the canvas has no landscape placement"},
      {withBand(R"([{"kind": "label", "rect": [0, 30, 10, 20]}])"), "broken.json: sequence 'b', screen 1: field 'rect' reaches outside the canvas"},
      {withBand(R"([{"kind": "label", "bleed": true, "rect": [0, 0, 90, 10]}])"),
       "broken.json: sequence 'b', screen 1: an element of the band that bleeds must reach its right end"},
      {withBand(R"([{"stretch": [30, 50]}])"),
       "broken.json: sequence 'b', screen 1: field 'stretch' must be rows of the canvas, the top above the bottom"},
      {wrap(R"([[{"kind": "label", "beneath": true, "rect": [0, 0, 10, 10]}]])"),
       "broken.json: sequence 's', screen 1: only a host has the field 'beneath'"},
  };
  for (const auto& c : broken) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(loadError(c.json).substr(0, c.message.size()), c.message);
  }
}

double luminance(Colour c) {
  auto channel = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(Colour a, Colour b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text of the real layout stands out from what it is drawn on by 4.5:1 or more, and the
// answered options' borders from their fill by 3:1, so they read without colour vision.
TEST(LayoutTest, TextsAndOutcomeBordersMeetContrast) {
  const Layout& layout = testing::realAssets().layout;
  std::set<std::string> textStyles{layout.outcome.rightStyle, layout.outcome.wrongStyle, layout.outcome.rightVerdictStyle,
                                   layout.outcome.wrongVerdictStyle};
  auto collect = [&](const std::vector<ElementLayout>& elements) {
    for (const auto& e : elements)
      if (!e.text.empty()) textStyles.insert(e.style);
  };
  collect(layout.root.elements);
  for (const auto& [seqName, seq] : layout.sequences)
    for (const auto& screen : seq.screens) collect(screen.elements);
  ASSERT_TRUE(textStyles.contains("option"));
  for (const auto& name : textStyles) {
    const Style& style = layout.style(name);
    SCOPED_TRACE(name);
    const Colour ground = style.fill.value_or(layout.background);
    EXPECT_GE(contrast(style.textColour, ground), 4.5);
  }
  for (const auto& name : {layout.outcome.rightStyle, layout.outcome.wrongStyle}) {
    const Style& style = layout.style(name);
    ASSERT_TRUE(style.fill && style.border) << name;
    EXPECT_GE(contrast(*style.border, *style.fill), 3.0) << name;
  }
  EXPECT_NE(*layout.style(layout.outcome.rightStyle).fill, *layout.style(layout.outcome.wrongStyle).fill);
}

// A layout that parses but lacks or mistypes what the app uses fails when the app is built.
TEST(LayoutTest, MissingOrMistypedElementsTheAppUsesAreNamed) {
  const std::string real = testing::readAsset("layout.json");
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {"\"masuk_btn\"", "\"masuk_button\"", "layout.json: sequence 'main', screen 1: no control 'masuk_btn'"},
      {"{\"suffix\": \"4\"}", "{\"suffix\": \"_4\"}", "layout.json: sequence 'quiz', screen 5: no control 'a4'"},
      {"{\"name\": \"nilaikamu\", \"kind\": \"text\"", "{\"name\": \"nilaikamu\", \"kind\": \"label\"",
       "layout.json: sequence 'quiz', screen 11: element 'nilaikamu' is a label, the app needs a text"},
      {"\"quit_ok\"", "\"quit_yes\"", "layout.json: sequence 'quit', screen 2: no control 'quit_ok'"},
      {"\"stopButton\"", "\"stop\"", "layout.json: sequence 'music', screen 1: no control 'stopButton'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    auto pos = real.find(c.from);
    ASSERT_NE(pos, std::string::npos);
    std::string broken = real;
    broken.replace(pos, c.from.size(), c.to);
    std::string message = "no error";
    try {
      loadAssets(broken, testing::readAsset("questions.json"), [](auto) { return true; });
    } catch (const AssetError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
  }
}

// The browser build carries both files in their binary form: each must read back as the very
// document its text is (numbers of each kind, exact values, every text), and a damaged one is
// named like a broken text.
TEST(LayoutTest, TheBinaryFormReadsAsTheText) {
  for (const std::string name : {"layout.json", "questions.json"}) {
    SCOPED_TRACE(name);
    const JsonReader reader(name);
    const auto fromText = reader.parse(testing::readAsset(name));
    const auto binary = JsonReader::json::to_cbor(fromText);
    const auto fromBinary = reader.parseBinary(binary);
    EXPECT_EQ(fromBinary, fromText);
    EXPECT_EQ(fromBinary.dump(), fromText.dump());  // the same kind of number, not only the same value
    const std::span<const unsigned char> cut(binary.data(), binary.size() / 2);
    try {
      reader.parseBinary(cut);
      ADD_FAILURE() << "half a file read";
    } catch (const AssetError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(name + ": not a valid binary form (")) << e.what();
    }
  }
}

// What a layout holds, as text to compare: every sequence's screens, their elements' names, kinds,
// pictures, texts, places and looks, and the root's.
std::string layoutDigest(const Layout& layout) {
  std::string out;
  auto screen = [&out](const ScreenLayout& s) {
    for (const auto& e : s.elements)
      out += e.name + "/" + std::string(kindName(e.kind)) + "/" + e.image + "/" + e.text + "/" + e.style + "/" + e.hosts + "/" +
             std::to_string(e.rect.x) + "," + std::to_string(e.rect.y + e.extraAbove) + "," + std::to_string(e.landscapeRect.w) + ";";
    out += std::to_string(s.stretches.size()) + "|";
  };
  for (const auto& [name, seq] : layout.sequences) {
    out += "\n" + name + (seq.toggle ? " toggle" : "") + (seq.band ? " band" : "") + ": " + std::to_string(seq.shared.size()) + " shared: ";
    for (const auto& s : seq.screens) screen(s);
  }
  out += "\nroot: ";
  screen(layout.root);
  out += "\n" + std::to_string(layout.styles.size()) + " styles, " + std::to_string(layout.texts.size()) + " texts";
  return out;
}

// A start that must stay responsive reads the layout a part at a time: the parts are small (a
// sequence's own fields or one screen), together they read what the whole read does, and a fault
// is the same fault, met in the part that holds it.
TEST(LayoutTest, ALayoutReadInPartsIsTheWholeRead) {
  const auto doc = JsonReader("layout.json").parse(testing::readAsset("layout.json"));
  const Layout whole = parseLayoutDocument(doc, "layout.json");
  LayoutInParts parts(doc, "layout.json");
  std::size_t count = 0;
  while (!parts.done()) parts.readNext(), ++count;
  std::size_t screens = 0;
  for (const auto& [name, seq] : whole.sequences) screens += seq.screens.size();
  EXPECT_EQ(count, screens + whole.sequences.size() + 1);  // and the root with the checks across sequences
  parts.readNext();  // nothing left: nothing read again
  const Layout inParts = parts.take();
  EXPECT_EQ(layoutDigest(inParts), layoutDigest(whole));
  EXPECT_EQ(inParts.sequences.at("quiz").screens.size(), whole.sequences.at("quiz").screens.size());

  // Taken part-way: the rest is read then.
  LayoutInParts begun(doc, "layout.json");
  for (int i = 0; i < 5; ++i) begun.readNext();
  EXPECT_EQ(layoutDigest(begun.take()), layoutDigest(whole));

  const std::string ok = R"({"name": "go", "kind": "control", "rect": [0, 0, 10, 10]})";
  auto twoSequences = [&](const std::string& hosted, const std::string& secondScreen) {
    return R"({"canvas": {"width": 100, "height": 100}, "root": [{"kind": "host", "hosts": ")" + hosted +
           R"("}], "sequences": {"a": {"screens": [[)" + ok + R"(]]}, "b": {"screens": [[)" + ok + "], [" + secondScreen + "]]}}}";
  };
  auto faultIn = [&](const std::string& text) -> std::pair<std::size_t, std::string> {
    const auto broken = JsonReader("broken.json").parse(text);
    LayoutInParts reading(broken, "broken.json");  // the head is sound
    for (std::size_t part = 1; !reading.done(); ++part) {
      try {
        reading.readNext();
      } catch (const AssetError& e) {
        EXPECT_EQ(loadError(text), e.what());
        return {part, e.what()};
      }
    }
    return {0, "no error"};
  };
  // Parts: a's fields, a's screen, b's fields, b's first screen, b's second, then the root and hosts.
  EXPECT_EQ(faultIn(twoSequences("a", ok + ", " + ok)), std::make_pair(std::size_t{5}, std::string("broken.json: sequence 'b', screen 2: duplicate element 'go'")));
  EXPECT_EQ(faultIn(twoSequences("c", ok)), std::make_pair(std::size_t{6}, std::string("broken.json: root: hosts unknown sequence 'c'")));
  EXPECT_EQ(faultIn(twoSequences("a", ok)), std::make_pair(std::size_t{0}, std::string("no error")));
}

TEST(LayoutTest, BrokenContentIsNamed) {
  const std::string layout = testing::readAsset("layout.json");
  const std::string questions = testing::readAsset("questions.json");
  auto error = [&](const std::string& q, const std::function<bool(std::string_view)>& images) {
    try {
      loadAssets(layout, q, images);
    } catch (const AssetError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  auto all = [](auto) { return true; };
  EXPECT_EQ(error(questions, [](std::string_view image) { return image != "marker"; }),
            "layout.json: sequence 'quiz', element 'cek_a': no picture 'marker'");
  // The first question of chapter 1 is keyed a; claim b.
  std::string wrongKey = questions;
  wrongKey.replace(wrongKey.find("\"correct\": \"a\""), 14, "\"correct\": \"b\"");
  EXPECT_EQ(error(wrongKey, all),
            "questions.json: chapter 1, question 1: was written for option b but the answer key says a");
  EXPECT_EQ(error(std::regex_replace(questions, std::regex("\"Bandung\""), "\"Bogor\""), all),
            "questions.json: chapter 1, question 1: option b repeats another option");
  EXPECT_EQ(error("{\"chapters\": []}", all), "questions.json: has 0 chapters, the app has 12");
}

}  // namespace
}  // namespace kuis
