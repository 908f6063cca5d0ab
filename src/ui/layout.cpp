#include "ui/layout.h"

#include "ui/json_reader.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>

namespace kuis {

using nlohmann::json;

namespace {

struct KindEntry {
  ElementKind kind;
  std::string_view name;
};

constexpr KindEntry kKinds[] = {
    {ElementKind::Control, "control"}, {ElementKind::Text, "text"},   {ElementKind::Marker, "marker"},
    {ElementKind::Picture, "picture"}, {ElementKind::Label, "label"}, {ElementKind::Panel, "panel"},
    {ElementKind::Host, "host"},
};

bool needsName(ElementKind kind) {
  return kind == ElementKind::Control || kind == ElementKind::Text || kind == ElementKind::Marker;
}

// The shared JSON reading, plus the layout's colours.
class Reader : public JsonReader {
 public:
  using JsonReader::JsonReader;

  Colour colour(const json& v, const std::string& where, std::string_view field) const {
    try {
      return parseColour(text(v, where, field));
    } catch (const std::invalid_argument&) {
      fail(where, "field '" + std::string(field) + "' must be a colour like \"#1E5AA8\"");
    }
  }
};

Style readStyle(const Reader& r, const json& j, const std::string& where) {
  r.onlyKeys(j, {"fill", "border", "text", "size", "bold", "radius", "align", "shared_size"}, where);
  Style s;
  if (j.contains("fill")) s.fill = r.colour(j["fill"], where, "fill");
  if (j.contains("border")) s.border = r.colour(j["border"], where, "border");
  if (j.contains("text")) s.textColour = r.colour(j["text"], where, "text");
  if (j.contains("size")) s.fontSize = r.number(j["size"], where, "size");
  if (j.contains("bold")) s.bold = r.flag(j["bold"], where, "bold");
  if (j.contains("radius")) s.radius = r.number(j["radius"], where, "radius");
  if (j.contains("align")) {
    auto a = r.text(j["align"], where, "align");
    if (a == "left") s.align = Align::Left;
    else if (a == "centre") s.align = Align::Centre;
    else if (a == "right") s.align = Align::Right;
    else r.fail(where, "field 'align' must be left, centre or right");
  }
  if (j.contains("shared_size")) s.sharedSize = r.flag(j["shared_size"], where, "shared_size");
  if (s.fontSize <= 0) r.fail(where, "field 'size' must be positive");
  return s;
}

class LayoutReader {
 public:
  LayoutReader(const Reader& r, Layout& layout, const json& prototypes)
      : r_(r), layout_(layout), prototypes_(prototypes) {}

  ElementLayout element(const json& j, const std::string& where) {
    if (!j.is_object()) r_.fail(where, "an element must be an object");
    // Only an element built on a prototype is copied: the rest are read where they stand.
    json built;
    if (auto p = j.find("proto"); p != j.end()) {
      auto protoName = r_.text(*p, where, "proto");
      auto it = prototypes_.find(protoName);
      if (it == prototypes_.end()) r_.fail(where, "unknown prototype '" + protoName + "'");
      if (!it->is_object()) r_.fail(where, "'" + protoName + "' is a screen prototype, not an element's");
      built = *it;
      for (const auto& [key, value] : j.items())
        if (key != "proto") built[key] = value;
    }
    const json& merged = built.is_null() ? j : built;
    const auto field = [&merged](std::string_view key) -> const json* {
      const auto it = merged.find(key);
      return it == merged.end() ? nullptr : &*it;
    };

    std::string at = where;
    if (const json* n = field("name"); n && n->is_string()) at += ", element '" + n->get<std::string>() + "'";
    r_.onlyKeys(merged,
                {"name", "kind", "visible", "text", "style", "image", "hosts", "rect", "landscape", "blocks_input", "bleed",
                 "outcome_of", "label", "keys", "focus", "announce", "heading", "read_with_next", "read_last", "group",
                 "decorative", "beneath", "shows_verdict"},
                at);

    ElementLayout e;
    if (const json* v = field("name")) e.name = r_.text(*v, at, "name");
    if (e.name.find_first_of("{}") != std::string::npos) r_.fail(at, "field 'name' has an unfilled {...}");
    auto kind = r_.text(r_.member(merged, "kind", at), at, "kind");
    bool known = false;
    for (const auto& k : kKinds)
      if (k.name == kind) e.kind = k.kind, known = true;
    if (!known) r_.fail(at, "unknown kind '" + kind + "'");
    if (needsName(e.kind) && e.name.empty()) r_.fail(at, "a " + kind + " needs a name");
    if (const json* v = field("visible")) e.visible = r_.flag(*v, at, "visible");
    if (const json* v = field("blocks_input")) e.blocksInput = r_.flag(*v, at, "blocks_input");
    if (const json* v = field("bleed")) e.bleed = r_.flag(*v, at, "bleed");
    if (const json* v = field("decorative")) e.decorative = r_.flag(*v, at, "decorative");
    if (const json* v = field("shows_verdict")) e.showsVerdict = r_.flag(*v, at, "shows_verdict");
    if (const json* v = field("beneath")) e.beneath = r_.flag(*v, at, "beneath");
    if (const json* v = field("outcome_of")) {
      const auto letter = r_.text(*v, at, "outcome_of");
      if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'd') r_.fail(at, "field 'outcome_of' must be a, b, c or d");
      e.outcomeOf = letter[0];
    }
    if (const json* v = field("text")) e.text = r_.text(*v, at, "text");
    if (const json* v = field("label")) e.label = r_.text(*v, at, "label");
    if (const json* v = field("announce")) e.announce = r_.text(*v, at, "announce");
    if (const json* v = field("focus")) e.focusFirst = r_.flag(*v, at, "focus");
    if (const json* v = field("heading")) e.heading = r_.flag(*v, at, "heading");
    if (const json* v = field("read_with_next")) e.readWithNext = r_.flag(*v, at, "read_with_next");
    if (const json* v = field("read_last")) e.readLast = r_.flag(*v, at, "read_last");
    if (const json* v = field("group")) e.group = r_.text(*v, at, "group");
    if ((e.heading || e.readWithNext) && e.kind != ElementKind::Text && e.kind != ElementKind::Label)
      r_.fail(at, "only a text or a label is a heading or read with the next");
    if (!e.group.empty() && e.kind != ElementKind::Text && e.kind != ElementKind::Label && e.kind != ElementKind::Control)
      r_.fail(at, "only controls and the texts that name them form a group");
    if (const json* keys = field("keys")) {
      if (!keys->is_array()) r_.fail(at, "field 'keys' must be a list");
      for (const auto& k : *keys) {
        auto key = r_.text(k, at, "keys");
        if (key != "confirm" && key != "back" && !(key.size() == 1 && key[0] >= 'a' && key[0] <= 'd'))
          r_.fail(at, "unknown key '" + key + "' (a, b, c, d, confirm or back)");
        e.keys.push_back(std::move(key));
      }
    }
    if ((!e.keys.empty() || e.focusFirst) && e.kind != ElementKind::Control)
      r_.fail(at, "only a control takes keys and the focus");
    if (const json* v = field("image")) e.image = r_.text(*v, at, "image");
    if (const json* v = field("style")) {
      e.style = r_.text(*v, at, "style");
      if (!layout_.styles.contains(e.style)) r_.fail(at, "unknown style '" + e.style + "'");
    }
    if ((e.kind == ElementKind::Marker || e.kind == ElementKind::Picture) && e.image.empty())
      r_.fail(at, "a " + kind + " needs an image");
    if (e.kind == ElementKind::Host) {
      e.hosts = r_.text(r_.member(merged, "hosts", at), at, "hosts");
      hostRefs_.push_back({sequenceBeingRead_, e.hosts, at});
    } else if (field("hosts")) {
      r_.fail(at, "only a host has the field 'hosts'");
    }
    if (e.beneath && e.kind != ElementKind::Host) r_.fail(at, "only a host has the field 'beneath'");
    if (inBand_) {
      bandElement(e, merged, at);
    } else if (e.kind != ElementKind::Host) {
      e.rect = rect(r_.member(merged, "rect", at), at, CanvasSize{layout_.canvasWidth, layout_.canvasHeight});
      e.landscapeRect = e.rect;
      e.landscapeStyle = e.style;
      landscape(e, merged, at);
    } else if (field("landscape")) {
      r_.fail(at, "a host has no placement of its own");
    }
    return e;
  }

  // A sequence is read a screen at a time: its fields and shared elements first, then each
  // screen, then the checks over all of its screens.
  void beginSequence(const std::string& name, const json& j) {
    const std::string where = "sequence '" + name + "'";
    r_.onlyKeys(j, {"shared", "screens", "toggle", "band"}, where);
    sequenceBeingRead_ = name;
    current_ = SequenceInProgress{};
    SequenceLayout& seq = current_.seq;
    seq.fileName = r_.file();
    seq.name = name;
    if (j.contains("toggle")) seq.toggle = r_.flag(j["toggle"], where, "toggle");
    if (j.contains("band")) seq.band = r_.flag(j["band"], where, "band");
    inBand_ = seq.band;
    if (j.contains("shared")) {
      const auto& shared = j["shared"];
      if (!shared.is_array()) r_.fail(where, "field 'shared' must be a list");
      for (const auto& sj : shared) {
        auto e = element(sj, where + ", shared");
        e.shared = true;
        if (e.name.empty()) r_.fail(where + ", shared", "a shared element needs a name");
        if (!seq.shared.emplace(e.name, e).second) r_.fail(where, "duplicate shared element '" + e.name + "'");
      }
    }
    const auto& screens = r_.member(j, "screens", where);
    if (!screens.is_array() || screens.empty()) r_.fail(where, "field 'screens' must be a non-empty list");
    current_.screens = &screens;
  }

  // The next screen of the sequence begun; false once none is left.
  bool nextScreen() {
    SequenceLayout& seq = current_.seq;
    const std::size_t i = seq.screens.size();
    if (!current_.screens || i == current_.screens->size()) return false;
    const std::string at = "sequence '" + seq.name + "', screen " + std::to_string(i + 1);
    json filled;
    const json& elements = screenElements((*current_.screens)[i], at, filled);
    ScreenLayout screen;
    std::set<std::string> names;
    for (const auto& ej : elements) {
      if (stretch(ej, at, screen)) continue;
      ElementLayout e;
      if (ej.is_object() && ej.contains("use")) {
        r_.onlyKeys(ej, {"use"}, at);
        auto ref = r_.text(ej["use"], at, "use");
        auto it = seq.shared.find(ref);
        if (it == seq.shared.end()) r_.fail(at, "uses unknown shared element '" + ref + "'");
        e = it->second;
        current_.usedShared.insert(ref);
      } else {
        e = element(ej, at);
        if (!e.name.empty() && seq.shared.contains(e.name))
          r_.fail(at, "element '" + e.name + "' has the name of a shared element; use {\"use\": \"" + e.name + "\"}");
      }
      if (!e.name.empty() && !names.insert(e.name).second) r_.fail(at, "duplicate element '" + e.name + "'");
      screen.elements.push_back(std::move(e));
    }
    shareOutExtraHeight(screen, at, &seq.shared, current_.sharedPlaced);
    seq.screens.push_back(std::move(screen));
    return true;
  }

  SequenceLayout endSequence() {
    SequenceLayout& seq = current_.seq;
    for (const auto& [sharedName, def] : seq.shared)
      if (!current_.usedShared.contains(sharedName))
        r_.fail("sequence '" + seq.name + "'", "shared element '" + sharedName + "' is on no screen");
    sequenceBeingRead_.clear();
    inBand_ = false;
    SequenceLayout done = std::move(seq);
    current_ = SequenceInProgress{};
    return done;
  }

  // The root: elements and stretches, like a screen's.
  ScreenLayout root(const json& j) {
    if (!j.is_array()) r_.fail("root", "must be a list of elements");
    ScreenLayout screen;
    for (const auto& ej : j)
      if (!stretch(ej, "root", screen)) screen.elements.push_back(element(ej, "root"));
    std::set<std::string> none;
    shareOutExtraHeight(screen, "root", nullptr, none);
    return screen;
  }

  void checkHosts() const {
    for (const auto& ref : hostRefs_)
      if (!layout_.sequences.contains(ref.target)) r_.fail(ref.at, "hosts unknown sequence '" + ref.target + "'");
    checkNoHostLoop();
  }

 private:
  // A screen is a list of elements, or {"proto": P, "with": {...}, "change": {...}}: the elements of
  // screen prototype P, with each {key} of "with" filled in their names and pictures, then the
  // fields under "change" set on the element of that (filled) name. Near-copies of a screen are
  // written once that way, and each copy says only how it differs.
  // A list is returned as it stands; a prototype's elements are built in `filled`.
  const json& screenElements(const json& sj, const std::string& at, json& filled) const {
    if (sj.is_array()) return sj;
    if (!sj.is_object() || !sj.contains("proto"))
      r_.fail(at, "a screen must be a list of elements or {\"proto\": ...}");
    r_.onlyKeys(sj, {"proto", "with", "change"}, at);
    const auto protoName = r_.text(sj["proto"], at, "proto");
    auto it = prototypes_.find(protoName);
    if (it == prototypes_.end()) r_.fail(at, "unknown prototype '" + protoName + "'");
    if (!it->is_array()) r_.fail(at, "'" + protoName + "' is an element prototype, not a screen's");
    json& elements = filled = *it;

    const json with = sj.value("with", json::object());
    if (!with.is_object()) r_.fail(at, "field 'with' must map keys to texts");
    for (const auto& [key, value] : with.items())
      if (!value.is_string()) r_.fail(at, "field 'with' must map keys to texts");
    for (auto& e : elements) {
      if (!e.is_object()) continue;  // element() names the fault
      for (const char* field : {"name", "image"})
        if (auto f = e.find(field); f != e.end() && f->is_string()) *f = fill(f->get<std::string>(), with);
    }

    const json change = sj.value("change", json::object());
    if (!change.is_object()) r_.fail(at, "field 'change' must map element names to fields");
    for (const auto& item : change.items()) {
      // Named, not a structured binding: a lambda below captures it, which clang 14 cannot do with a binding.
      const std::string& name = item.key();
      const json& fields = item.value();
      if (!fields.is_object()) r_.fail(at, "field 'change' must map element names to fields");
      auto target = std::find_if(elements.begin(), elements.end(), [&](const json& e) {
        // Only a name that is text can match; element() names any other kind of name as the fault.
        if (!e.is_object()) return false;
        const auto n = e.find("name");
        return n != e.end() && n->is_string() && n->get<std::string>() == name;
      });
      if (target == elements.end()) r_.fail(at, "changes element '" + name + "', which prototype '" + protoName + "' lacks");
      for (const auto& [key, value] : fields.items()) (*target)[key] = value;
    }
    return elements;
  }

  // {"stretch": [top, bottom], "weight": w}: on an upright canvas taller than the designed one,
  // these rows of the screen take a share of the extra height, by weight (1 unless given); what
  // lies below them moves down, what lies across them grows.
  bool stretch(const json& j, const std::string& at, ScreenLayout& screen) const {
    if (!j.is_object() || !j.contains("stretch")) return false;
    r_.onlyKeys(j, {"stretch", "weight"}, at);
    if (!inBand_ && layout_.tallestHeight <= layout_.canvasHeight)
      r_.fail(at, "field 'stretch' needs a canvas with a 'max_height'");
    const json& rows = j["stretch"];
    if (!rows.is_array() || rows.size() != 2) r_.fail(at, "field 'stretch' must be [top, bottom]");
    Stretch s{r_.number(rows[0], at, "stretch"), r_.number(rows[1], at, "stretch")};
    if (j.contains("weight")) s.weight = r_.number(j["weight"], at, "weight");
    if (s.top < 0 || s.bottom > (inBand_ ? layout_.bandHeight : layout_.canvasHeight) || s.bottom <= s.top)
      r_.fail(at, "field 'stretch' must be rows of the canvas, the top above the bottom");
    if (!(s.weight > 0) || !std::isfinite(s.weight)) r_.fail(at, "field 'weight' must be a positive number");
    for (const auto& other : screen.stretches)
      if (s.top < other.bottom && other.top < s.bottom) r_.fail(at, "two stretches share rows");
    screen.stretches.push_back(s);
    return true;
  }

  // Where each element of the screen goes on a taller canvas, from the screen's stretches.
  void shareOutExtraHeight(ScreenLayout& screen, const std::string& at, std::map<std::string, ElementLayout, std::less<>>* shared,
                           std::set<std::string>& sharedPlaced) const {
    float weights = 0;
    for (const auto& s : screen.stretches) weights += s.weight;
    auto shareAbove = [&](float y) {
      float share = 0;
      for (const auto& s : screen.stretches) share += s.weight / weights * std::clamp((y - s.top) / (s.bottom - s.top), 0.f, 1.f);
      return share;
    };
    for (auto& e : screen.elements) {
      if (e.kind == ElementKind::Host) continue;
      const std::string where = at + (e.name.empty() ? std::string() : ", element '" + e.name + "'");
      const float top = shareAbove(e.rect.y), bottom = shareAbove(e.rect.y + e.rect.h);
      e.extraAbove = top;
      e.extraWithin = bottom - top;
      if ((e.kind == ElementKind::Picture || e.kind == ElementKind::Marker) && e.extraWithin > 0)
        r_.fail(where, "picture '" + e.image + "' lies across a stretch and would be drawn out of shape");
      if (!e.band && layout_.tallestHeight > layout_.canvasHeight && screen.stretches.empty() &&
          e.rect.y + e.rect.h >= layout_.canvasHeight)
        r_.fail(where, "reaches the canvas's bottom edge on a screen with no stretch to keep it there on a taller canvas");
      if (!e.shared || !shared) continue;
      ElementLayout& def = shared->find(e.name)->second;
      if (sharedPlaced.insert(e.name).second) {
        def.extraAbove = e.extraAbove;
        def.extraWithin = e.extraWithin;
      } else if (def.extraAbove != e.extraAbove || def.extraWithin != e.extraWithin) {
        r_.fail(where, "shared element '" + e.name + "' would sit elsewhere on a taller canvas than on the screens before");
      }
    }
  }

  static std::string fill(std::string text, const json& with) {
    for (const auto& [key, value] : with.items()) {
      const std::string token = "{" + key + "}";
      for (auto pos = text.find(token); pos != std::string::npos; pos = text.find(token, pos))
        text.replace(pos, token.size(), value.get<std::string>()), pos += value.get<std::string>().size();
    }
    return text;
  }

  // The band below the canvas is the same in either placement, takes no input and hosts nothing.
  void bandElement(ElementLayout& e, const json& merged, const std::string& at) const {
    if (e.kind == ElementKind::Control || e.kind == ElementKind::Host || e.blocksInput)
      r_.fail(at, "the band below the canvas takes no input and hosts nothing");
    if (merged.contains("landscape")) r_.fail(at, "the band below the canvas has no landscape placement");
    e.band = true;
    e.rect = rect(r_.member(merged, "rect", at), at, CanvasSize{layout_.canvasWidth, layout_.bandHeight});
    if (e.bleed && e.rect.x + e.rect.w != layout_.canvasWidth)
      r_.fail(at, "an element of the band that bleeds must reach its right end");
    e.landscapeRect = e.rect;
    e.landscapeStyle = e.style;
  }

  // {"rect": [...], "style": "..."}: where the element goes on the landscape canvas, and its look
  // there when that differs. A layout with a landscape canvas places every element on it.
  void landscape(ElementLayout& e, const json& merged, const std::string& at) const {
    auto it = merged.find("landscape");
    if (!layout_.landscape) {
      if (it != merged.end()) r_.fail(at, "field 'landscape' needs a landscape canvas");
      return;
    }
    if (it == merged.end()) r_.fail(at, "missing field 'landscape'");
    const std::string where = at + ", landscape";
    r_.onlyKeys(*it, {"rect", "style"}, where);
    e.landscapeRect = rect(r_.member(*it, "rect", where), where, *layout_.landscape);
    if (it->contains("style")) {
      e.landscapeStyle = r_.text((*it)["style"], where, "style");
      if (!layout_.styles.contains(e.landscapeStyle)) r_.fail(where, "unknown style '" + e.landscapeStyle + "'");
    }
  }

  Rect rect(const json& v, const std::string& at, CanvasSize canvas) const {
    if (!v.is_array() || v.size() != 4) r_.fail(at, "field 'rect' must be [x, y, width, height]");
    Rect rc{r_.number(v[0], at, "rect"), r_.number(v[1], at, "rect"), r_.number(v[2], at, "rect"),
            r_.number(v[3], at, "rect")};
    if (rc.w <= 0 || rc.h <= 0) r_.fail(at, "field 'rect' needs a positive width and height");
    if (rc.x < 0 || rc.y < 0 || rc.x + rc.w > canvas.width || rc.y + rc.h > canvas.height)
      r_.fail(at, "field 'rect' reaches outside the canvas");
    return rc;
  }

  // A sequence shown inside itself, directly or through others, would be drawn without end.
  // Depth-first with an explicit stack: a long chain in a broken file must not exhaust ours.
  void checkNoHostLoop() const {
    std::map<std::string, std::vector<std::string>> hosted;
    for (const auto& ref : hostRefs_)
      if (!ref.host.empty()) hosted[ref.host].push_back(ref.target);
    enum class Mark { Unseen, OnPath, Done };
    std::map<std::string, Mark> marks;
    struct Step {
      std::string sequence;
      std::size_t next = 0;
    };
    for (const auto& [start, unused] : hosted) {
      if (marks[start] != Mark::Unseen) continue;
      std::vector<Step> path{{start}};
      marks[start] = Mark::OnPath;
      while (!path.empty()) {
        Step& step = path.back();
        const auto& targets = hosted[step.sequence];
        if (step.next == targets.size()) {
          marks[step.sequence] = Mark::Done;
          path.pop_back();
          continue;
        }
        const std::string target = targets[step.next++];
        if (marks[target] == Mark::OnPath) failLoop(path, target);
        if (marks[target] == Mark::Unseen) {
          marks[target] = Mark::OnPath;
          path.push_back({target});
        }
      }
    }
  }

  template <typename Path>
  [[noreturn]] void failLoop(const Path& path, const std::string& backTo) const {
    auto from = path.begin();
    while (from->sequence != backTo) ++from;
    std::string loop;
    for (auto it = from; it != path.end(); ++it) {
      const std::string& next = std::next(it) == path.end() ? backTo : std::next(it)->sequence;
      loop += (loop.empty() ? "'" : ", '") + it->sequence + "' hosts '" + next + "'";
    }
    r_.fail("", "a loop of hosted sequences: " + loop);
  }

  struct HostRef {
    std::string host;  // the sequence holding the host element; empty for the root
    std::string target;
    std::string at;
  };

  const Reader& r_;
  Layout& layout_;
  const json& prototypes_;
  struct SequenceInProgress {
    SequenceLayout seq;
    const json* screens = nullptr;
    std::set<std::string> usedShared, sharedPlaced;
  } current_;
  std::string sequenceBeingRead_;
  bool inBand_ = false;  // reading a sequence of the band below the canvas
  std::vector<HostRef> hostRefs_;
};

}  // namespace

std::string_view kindName(ElementKind kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return k.name;
  return "?";
}

Colour parseColour(std::string_view t) {
  if ((t.size() != 7 && t.size() != 9) || t[0] != '#') throw std::invalid_argument("colour");
  auto hex = [&](std::size_t i) {
    auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      throw std::invalid_argument("colour");
    };
    return static_cast<std::uint8_t>(digit(t[i]) * 16 + digit(t[i + 1]));
  };
  return Colour{hex(1), hex(3), hex(5), t.size() == 9 ? hex(7) : std::uint8_t{255}};
}

namespace {

void collectPictures(const Layout& layout, const ScreenLayout& screen, std::vector<std::string>& names,
                     std::vector<std::string_view>& entered) {
  for (const auto& element : screen.elements) {
    if (!element.visible) continue;
    if (!element.image.empty() && std::find(names.begin(), names.end(), element.image) == names.end())
      names.push_back(element.image);
    if (element.kind != ElementKind::Host || std::find(entered.begin(), entered.end(), element.hosts) != entered.end())
      continue;
    entered.push_back(element.hosts);
    const auto hosted = layout.sequences.find(element.hosts);
    if (hosted != layout.sequences.end() && !hosted->second.screens.empty())
      collectPictures(layout, hosted->second.screens.front(), names, entered);
  }
}

}  // namespace

std::vector<std::string> picturesOnFirstScreen(const Layout& layout) {
  std::vector<std::string> names;
  std::vector<std::string_view> entered;
  collectPictures(layout, layout.root, names, entered);
  return names;
}

const SequenceLayout& Layout::sequence(std::string_view name) const {
  auto it = sequences.find(name);
  if (it == sequences.end()) throw AssetError(fileName + ": no sequence '" + std::string(name) + "'");
  return it->second;
}

const std::string& Layout::textNamed(std::string_view name) const {
  auto it = texts.find(name);
  if (it == texts.end()) throw AssetError(fileName + ": texts: no text '" + std::string(name) + "'");
  return it->second;
}

const Style& Layout::style(std::string_view name) const {
  static const Style plain;
  auto it = styles.find(name);
  return it == styles.end() ? plain : it->second;
}

Layout parseLayout(std::string_view jsonText, std::string fileName) {
  const json doc = JsonReader(fileName).parse(jsonText);
  return parseLayoutDocument(doc, std::move(fileName));
}

struct LayoutInParts::State {
  State(const json& doc, std::string fileName) : r(fileName) {
    readHead(doc, std::move(fileName));
    reader.emplace(r, layout, *prototypes);
    sequences = &r.member(doc, "sequences", "");
    if (!sequences->is_object()) r.fail("", "field 'sequences' must be an object");
    nextSequence = sequences->begin();
    if (doc.contains("root")) root = &doc["root"];
  }

  // The canvas, the styles, the outcome's looks, the texts and the prototypes.
  void readHead(const json& doc, std::string fileName);

  Reader r;
  Layout layout;
  const json noPrototypes = json::object();
  const json* prototypes = nullptr;
  std::optional<LayoutReader> reader;
  const json* sequences = nullptr;
  json::const_iterator nextSequence;
  bool inSequence = false;
  const json* root = nullptr;
  bool done = false;
};

void LayoutInParts::State::readHead(const json& doc, std::string fileName) {
  r.onlyKeys(doc, {"canvas", "styles", "outcome", "texts", "prototypes", "root", "sequences"}, "");

  layout.fileName = fileName;
  const auto& canvas = r.member(doc, "canvas", "");
  r.onlyKeys(canvas, {"width", "height", "max_height", "band_height", "background", "landscape"}, "canvas");
  auto size = [&](const json& j, const std::string& where) {
    CanvasSize c{r.number(r.member(j, "width", where), where, "width"), r.number(r.member(j, "height", where), where, "height")};
    if (c.width <= 0 || c.height <= 0) r.fail(where, "width and height must be positive");
    return c;
  };
  const CanvasSize portrait = size(canvas, "canvas");
  layout.canvasWidth = portrait.width;
  layout.canvasHeight = portrait.height;
  layout.tallestHeight = portrait.height;
  if (canvas.contains("band_height")) {
    layout.bandHeight = r.number(canvas["band_height"], "canvas", "band_height");
    if (!(layout.bandHeight > 0) || !std::isfinite(layout.bandHeight)) r.fail("canvas", "field 'band_height' must be positive");
  }
  if (canvas.contains("max_height")) {
    layout.tallestHeight = r.number(canvas["max_height"], "canvas", "max_height");
    if (!(layout.tallestHeight >= portrait.height) || !std::isfinite(layout.tallestHeight))
      r.fail("canvas", "field 'max_height' must be at least the height");
  }
  if (canvas.contains("landscape")) {
    r.onlyKeys(canvas["landscape"], {"width", "height"}, "canvas, landscape");
    layout.landscape = size(canvas["landscape"], "canvas, landscape");
    if (layout.landscape->width <= layout.landscape->height) r.fail("canvas, landscape", "must be wider than tall");
  }
  if (canvas.contains("background")) layout.background = r.colour(canvas["background"], "canvas", "background");

  if (doc.contains("styles")) {
    if (!doc["styles"].is_object()) r.fail("", "field 'styles' must be an object");
    for (const auto& [name, sj] : doc["styles"].items()) layout.styles[name] = readStyle(r, sj, "style '" + name + "'");
  }
  if (doc.contains("outcome")) {
    const auto& o = doc["outcome"];
    r.onlyKeys(o, {"right_style", "wrong_style", "right_verdict_style", "wrong_verdict_style"}, "outcome");
    auto style = [&](std::string_view field) {
      auto name = r.text(r.member(o, field, "outcome"), "outcome", field);
      if (!layout.styles.contains(name)) r.fail("outcome", "unknown style '" + name + "'");
      return name;
    };
    layout.outcome = {style("right_style"), style("wrong_style"), style("right_verdict_style"), style("wrong_verdict_style")};
  }
  if (doc.contains("texts")) {
    if (!doc["texts"].is_object()) r.fail("", "field 'texts' must map names to texts");
    for (const auto& [name, tj] : doc["texts"].items()) layout.texts[name] = r.text(tj, "texts", name);
  }
  const auto protoField = doc.find("prototypes");
  prototypes = protoField == doc.end() ? &noPrototypes : &*protoField;
  if (!prototypes->is_object()) r.fail("", "field 'prototypes' must be an object");
}

LayoutInParts::LayoutInParts(const json& doc, std::string fileName) : state_(std::make_unique<State>(doc, std::move(fileName))) {}
LayoutInParts::~LayoutInParts() = default;
LayoutInParts::LayoutInParts(LayoutInParts&&) noexcept = default;
LayoutInParts& LayoutInParts::operator=(LayoutInParts&&) noexcept = default;

bool LayoutInParts::done() const { return state_->done; }

void LayoutInParts::readNext() {
  State& s = *state_;
  if (s.done) return;
  if (s.inSequence) {
    if (s.reader->nextScreen()) return;
    const std::string name = s.nextSequence.key();
    s.layout.sequences[name] = s.reader->endSequence();
    s.inSequence = false;
    ++s.nextSequence;
  }
  if (s.nextSequence != s.sequences->end()) {
    s.reader->beginSequence(s.nextSequence.key(), s.nextSequence.value());
    s.inSequence = true;
    return;
  }
  if (s.root) s.layout.root = s.reader->root(*s.root);
  s.reader->checkHosts();
  s.done = true;
}

Layout LayoutInParts::take() {
  while (!done()) readNext();
  return std::move(state_->layout);
}

Layout parseLayoutDocument(const json& doc, std::string fileName) {
  return LayoutInParts(doc, std::move(fileName)).take();
}

}  // namespace kuis
