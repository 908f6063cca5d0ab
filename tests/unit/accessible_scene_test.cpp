// The scene as a screen reader meets it, through the core over the real layout: what each
// screen says and in which order, what a dialog makes unreachable, where a reader starts on a
// new screen, and what is announced, each once.
#include "recorded_core.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace kuis {
namespace {

using testing::realAssets;

struct ReaderFixture : testing::RecordedCore {
  ReaderFixture() { core.start(); }

  // A finger on the control where the window's placement draws it.
  void press(std::string_view sequence, std::string_view name) {
    const Scene& scene = core.scene();
    const auto at = std::find_if(scene.items.begin(), scene.items.end(), [&](const DrawItem& i) {
      return i.sequence && i.sequence->name() == sequence && i.def->name == name;
    });
    ASSERT_NE(at, scene.items.end()) << name << " is not on show";
    const Rect r = at->rect;
    core.handle({PointerPress{PointerSource::Finger, true, r.x + r.w / 2, r.y + r.h / 2}, nowMs});
    nowMs += 1000;  // well past any guard
  }
  void key(Key k, bool shift = false) { core.handle({KeyPress{k, false, shift}, nowMs}); }
  void later(std::uint32_t ms) {
    nowMs += ms;
    clock += std::chrono::milliseconds(ms);
    tasks.runDue();
  }
  // Question `q` answered with `letter`, then on to the next screen.
  void answer(int q, OptionLetter letter, bool moveOn = true) {
    press("quiz", optionControlName(letter, q));
    if (moveOn) press("quiz", nextControlName(q));
  }
  OptionLetter right(int q) { return core.app().quiz()->questionSet().correctOption(q); }
  OptionLetter wrong(int q) { return right(q) == OptionLetter::A ? OptionLetter::B : OptionLetter::A; }
  void toChapter(int n) {
    press("main", "masuk_btn");
    press("main", "chapter" + std::to_string(n) + "_btn");
  }
  // Through chapter 1 with `rightOnes` answered right, to its score.
  void toScore(int rightOnes) {
    toChapter(1);
    for (int q = 1; q <= kQuestionsPerSet; ++q) answer(q, q <= rightOnes ? right(q) : wrong(q));
  }

  const AccessibleScene& now() { return core.accessible(); }
  // Each node as a reader meets it: a mark for its role ("h" a heading, "b" a button, "t" a
  // text, "i" a picture, "d" a dialog, "g" a group), its name, and "~" behind a dialog; a
  // heading's mark has its level ("h1", "h2").
  std::vector<std::string> said() {
    std::vector<std::string> out;
    for (const auto& n : now().nodes) {
      const std::string mark = n.heading ? "h" + std::to_string(n.heading) : n.role == Role::Button ? "b"
                               : n.role == Role::Image ? "i" : n.role == Role::Dialog ? "d" : n.role == Role::Group ? "g" : "t";
      out.push_back(mark + " " + n.name + (n.reachable ? "" : " ~"));
    }
    return out;
  }
  std::string nameAt(std::optional<std::size_t> node) { return node ? now().nodes[*node].name : "(none)"; }

  const QuestionText& question(int chapter, int q) { return realAssets().texts.chapter(chapter).questions[q - 1]; }
  std::string option(int chapter, int q, int i) {
    return std::string(1, static_cast<char>('A' + i)) + ".  " + question(chapter, q).options[i];
  }

};

// What each screen says, in reading order, one stop per thing a sighted player sees.
TEST(AccessibleSceneTest, EachScreenReadsOnceInOrder) {
  const auto& texts = realAssets().texts;
  std::vector<std::string> menu = {"h1 Pilih Bab"};
  for (int k = 1; k <= kSetCount; ++k) menu.push_back("b Bab " + std::to_string(k) + ": " + texts.chapter(k).title);
  // The banner below the screens reads last, after the top bar.
  const std::string banner = "t Iklan: Kuis: asah otak setiap hari!";
  menu.insert(menu.end(), {"b Keluar dari aplikasi", "t Kuis", "b Matikan musik", banner});
  auto behind = [](std::vector<std::string> nodes) {
    for (auto& n : nodes) n += " ~";
    return nodes;
  };
  ReaderFixture sample;
  sample.toChapter(1);
  const std::string rightLetter(1, static_cast<char>(std::toupper(letterChar(sample.right(1)))));
  const std::string chapterTitle = "h1 " + texts.chapter(1).title;
  // As a reader says it: the blank to fill in ("....") is no word.
  const std::string q1 = "Ibu kota Provinsi Jawa Barat adalah";
  ASSERT_EQ(sample.question(1, 1).text, q1 + " ....");
  auto options = [&](std::string chosen) {
    std::vector<std::string> out;
    for (int i = 0; i < 4; ++i) {
      const std::string name = sample.option(1, 1, i);
      out.push_back("t " + name + (name.starts_with(chosen + ".") ? ", pilihanmu" : ""));
    }
    return out;
  };
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const std::vector<std::string> topBar = {"t Kuis", "b Matikan musik", banner};

  struct Case {
    const char* situation;
    std::function<void(ReaderFixture&)> action;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the title: the app's name once, as the heading; the top bar after the screen", [](ReaderFixture&) {},
       {"h1 Kuis", "t Uji pengetahuanmu dalam dua belas bab seru!", "b Mulai", "b Keluar dari aplikasi", "b Matikan musik", banner}},
      {"the quit dialog over the title: the title unreachable", [](ReaderFixture& f) { f.press("quit", "quit_next"); },
       join({behind({"h1 Kuis", "t Uji pengetahuanmu dalam dua belas bab seru!", "b Mulai", "b Matikan musik", banner}),
             {"d Keluar dari aplikasi?", "t Keluar dari aplikasi?", "b Batal", "b Keluar"}})},
      {"the menu: each chapter once, as its button", [](ReaderFixture& f) { f.press("main", "masuk_btn"); }, menu},
      {"a question: the points one stop, no placeholder or blank, the options under the question",
       [](ReaderFixture& f) { f.toChapter(1); },
       join({{chapterTitle, "b Menu bab", "t Soal 1 dari 10", "t Poin: 0", "t " + q1, "g Soal 1 dari 10. " + q1},
             {"b " + sample.option(1, 1, 0), "b " + sample.option(1, 1, 1), "b " + sample.option(1, 1, 2),
              "b " + sample.option(1, 1, 3)},
             topBar})},
      {"answered: the options as texts, the chosen one says so, the verdict, then Lanjut",
       [](ReaderFixture& f) {
         f.toChapter(1);
         f.answer(1, f.right(1), false);
       },
       join({{chapterTitle, "b Menu bab", "t Soal 1 dari 10", "t Poin: 1", "t " + q1}, options(rightLetter),
             {"t Benar", "b Lanjut"}, topBar})},
      {"the result: the score one stop, a heading under the chapter's, 0 included",
       [](ReaderFixture& f) { f.toScore(0); },
       join({{chapterTitle, "b Menu bab", "h2 Nilai kamu 0 dari 100", "b Ulangi"}, topBar})},
      {"the interstitial: the result unreachable, the ad's picture with its words",
       [](ReaderFixture& f) {
         f.toScore(3);
         f.later(HouseAdService::kInterstitialDelayMs);
       },
       join({behind(join({{chapterTitle, "b Menu bab", "h2 Nilai kamu 30 dari 100", "b Ulangi"}, topBar})),
             {"d Iklan", "t IKLAN", "i Kartu-kartu soal kuis", "t Suka kuis ini? Ajak teman bermain dan adu nilai tertinggi!",
              "b Tutup"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    ReaderFixture f;
    c.action(f);
    EXPECT_EQ(f.said(), c.expected);
  }
}

// A dialog's nodes point at it, only they take the focus, and the box of a phrase read as one
// covers all of it (a finger on the number finds "Poin: 0").
TEST(AccessibleSceneTest, DialogsGroupsAndJoinedBoxes) {
  ReaderFixture f;
  f.press("quit", "quit_next");
  const AccessibleScene& d = f.now();
  ASSERT_EQ(d.modalLayer, 1);
  for (std::size_t i = 0; i < d.nodes.size(); ++i) {
    const AccessibleNode& n = d.nodes[i];
    SCOPED_TRACE(n.name);
    if (n.layer == 0) {
      EXPECT_EQ(n.dialog, -1);
    } else if (n.role != Role::Dialog) {
      EXPECT_EQ(d.nodes[static_cast<std::size_t>(n.dialog)].role, Role::Dialog);
    }
    EXPECT_EQ(n.focusable, n.role == Role::Button && n.layer == 1);
  }
  EXPECT_EQ(f.nameAt(d.focus), "Batal") << "the dialog opens on its safe choice";

  ReaderFixture q;
  q.toChapter(1);
  const AccessibleScene& s = q.now();
  const Rect number = q.core.app().quiz()->sequence().element("pointext").def().rect;
  const auto points = std::find_if(s.nodes.begin(), s.nodes.end(), [](const auto& n) { return n.name == "Poin: 0"; });
  ASSERT_NE(points, s.nodes.end());
  EXPECT_TRUE(points->box.contains(number.x + number.w / 2, number.y + number.h / 2));
  int members = 0;
  for (const auto& n : s.nodes)
    if (n.group >= 0) {
      EXPECT_EQ(s.nodes[static_cast<std::size_t>(n.group)].role, Role::Group);
      EXPECT_TRUE(s.nodes[static_cast<std::size_t>(n.group)].box.contains(n.box.x + 1, n.box.y + 1));
      ++members;
    }
  EXPECT_EQ(members, 4) << "the four options, and nothing else";
}

// Where a reader is to be after the last step, and whether that step tells it to go there.
TEST(AccessibleSceneTest, TheReaderStartsAtANewScreensOwnFirstWords) {
  struct Case {
    const char* situation;
    std::function<void(ReaderFixture&)> setup, last;
    std::string start;  // the node's name
    bool moves;         // `arrivals` moved at the last step
  };
  ReaderFixture sample;
  auto nothing = [](ReaderFixture&) {};
  auto toQuestion1 = [](ReaderFixture& f) { f.toChapter(1); };
  const Case cases[] = {
      {"the menu", nothing, [](ReaderFixture& f) { f.press("main", "masuk_btn"); }, "Pilih Bab", true},
      {"a chapter: its first question's options, whose group says the question, not the chapter's title",
       [](ReaderFixture& f) { f.press("main", "masuk_btn"); }, [](ReaderFixture& f) { f.press("main", "chapter2_btn"); },
       "Soal 1 dari 10. Proklamasi Kemerdekaan Indonesia dibacakan pada tanggal", true},
      {"an answer is no new screen", toQuestion1, [](ReaderFixture& f) { f.answer(1, OptionLetter::A, false); },
       "Soal 1 dari 10", false},
      {"the next question", toQuestion1, [](ReaderFixture& f) { f.answer(1, OptionLetter::A); },
       "Soal 2 dari 10. Danau terluas di Indonesia adalah", true},
      {"the result", [](ReaderFixture& f) {
         f.toChapter(1);
         for (int q = 1; q < kQuestionsPerSet; ++q) f.answer(q, f.right(q));
         f.answer(kQuestionsPerSet, f.right(kQuestionsPerSet), false);
       }, [](ReaderFixture& f) { f.press("quiz", nextControlName(kQuestionsPerSet)); }, "Nilai kamu 100 dari 100", true},
      {"a retry: question 1's options again", [](ReaderFixture& f) { f.toScore(4); },
       [](ReaderFixture& f) { f.press("quiz", "ulangi"); }, "Soal 1 dari 10. Ibu kota Provinsi Jawa Barat adalah", true},
      {"back to the menu from a question", toQuestion1, [](ReaderFixture& f) { f.press("main", "menu_btn"); }, "Pilih Bab",
       true},
      {"the quit dialog: on Batal", nothing, [](ReaderFixture& f) { f.press("quit", "quit_next"); }, "Batal", true},
      {"out of the dialog: back on the power button", [](ReaderFixture& f) { f.press("quit", "quit_next"); },
       [](ReaderFixture& f) { f.press("quit", "quit_c"); }, "Keluar dari aplikasi", true},
      {"the interstitial: on Tutup", [](ReaderFixture& f) { f.toScore(1); },
       [](ReaderFixture& f) { f.later(HouseAdService::kInterstitialDelayMs); }, "Tutup", true},
      {"the music turned off keeps the reader where it is", nothing,
       [](ReaderFixture& f) { f.press("music", "stopButton"); }, "Kuis", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    ReaderFixture f;
    c.setup(f);
    const std::uint64_t before = f.now().arrivals;
    c.last(f);
    EXPECT_EQ(f.nameAt(f.now().readerStart), c.start);
    EXPECT_EQ(f.now().arrivals != before, c.moves);
    if (f.now().readerStart && f.now().nodes[*f.now().readerStart].role == Role::Group) {
      EXPECT_EQ(f.now().nodes[*f.now().readerStart + 1].group, static_cast<int>(*f.now().readerStart))
          << "the next move from the group is its first option";
    }
    const std::uint64_t arrivals = f.now().arrivals;
    f.core.setPlacement(Orientation::Landscape);
    EXPECT_EQ(f.nameAt(f.now().readerStart), c.start) << "turned";
    EXPECT_EQ(f.now().arrivals, arrivals) << "a turn moves no reader";
  }
}

// Each verdict and score is said once, when it shows: the same words again on the next
// question too, nothing on a turn or a focus move, nothing from behind a dialog.
TEST(AccessibleSceneTest, EachChangeIsAnnouncedOnce) {
  struct Step {
    const char* what;
    std::function<void(ReaderFixture&)> action;
    std::string announcement;
    int counted;  // how many more than before the step
  };
  const Step steps[] = {
      {"a chapter opens", [](ReaderFixture& f) { f.toChapter(1); }, "", 0},
      {"a wrong answer", [](ReaderFixture& f) { f.answer(1, f.wrong(1), false); }, "Salah. Poin: 0", 1},
      {"the window turns", [](ReaderFixture& f) { f.core.setPlacement(Orientation::Landscape); }, "Salah. Poin: 0", 0},
      {"a focus move", [](ReaderFixture& f) { f.key(Key::Tab); }, "Salah. Poin: 0", 0},
      {"the next question: the live words go", [](ReaderFixture& f) { f.press("quiz", nextControlName(1)); }, "", 0},
      {"the same words again", [](ReaderFixture& f) { f.answer(2, f.wrong(2), false); }, "Salah. Poin: 0", 1},
      {"then right", [](ReaderFixture& f) {
         f.press("quiz", nextControlName(2));
         f.answer(3, f.right(3), false);
       }, "Benar. Poin: 1", 1},
      {"to the score", [](ReaderFixture& f) {
         f.press("quiz", nextControlName(3));
         for (int q = 4; q <= kQuestionsPerSet; ++q) f.answer(q, f.wrong(q));
       }, "Nilai kamu 10 dari 100", 8},
      {"the ad covers the score", [](ReaderFixture& f) { f.later(HouseAdService::kInterstitialDelayMs); }, "", 0},
      {"the ad closes: the score is not said again", [](ReaderFixture& f) { f.key(Key::Escape); },
       "Nilai kamu 10 dari 100", 0},
  };
  ReaderFixture f;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    const std::uint64_t before = f.now().announcements;
    s.action(f);
    EXPECT_EQ(f.now().announcement, s.announcement);
    EXPECT_EQ(f.now().announcements - before, static_cast<std::uint64_t>(s.counted));
  }
}

// Every score is said, 0 and 100 included; on the result screen the reader's start says it.
TEST(AccessibleSceneTest, EveryScoreIsSaid) {
  for (int rightOnes : {0, 1, 10}) {
    SCOPED_TRACE(rightOnes);
    ReaderFixture f;
    f.toScore(rightOnes);
    const std::string words = "Nilai kamu " + std::to_string(rightOnes * 10) + " dari 100";
    EXPECT_EQ(f.now().announcement, words);
    EXPECT_TRUE(f.now().startSays);
    EXPECT_EQ(f.nameAt(f.now().readerStart), words);
    f.key(Key::Tab);
    EXPECT_TRUE(f.now().startSays) << "still, for a reader that reads the description only after a focus move";
  }
}

// Tab meets the controls in reading order, from the one the screen focuses first.
TEST(AccessibleSceneTest, TabFollowsTheReadingOrder) {
  ReaderFixture f;
  std::vector<std::string> reading, tabbed;
  for (const auto& n : f.now().nodes)
    if (n.focusable) reading.push_back(n.name);
  EXPECT_EQ(reading, (std::vector<std::string>{"Mulai", "Keluar dari aplikasi", "Matikan musik"}));
  for (std::size_t i = 0; i < reading.size(); ++i) {
    f.key(Key::Tab);
    tabbed.push_back(f.nameAt(f.now().focus));
  }
  EXPECT_EQ(tabbed, reading);
  EXPECT_TRUE(f.now().focusRingShown);
}

// Each screen of the readers' tour as every surface is to offer it, in the form the desktop's
// and the browser's checks compare their own trees with: one line a node, in reading order,
// nested under its group or dialog, a heading with its level ("heading 2"), "*" where the
// reader is (the start on a new screen, the app's focus otherwise). Only what a reader can
// reach; runs of spaces as one.
std::string outlineOf(const AccessibleScene& s, bool arrived) {
  const std::optional<std::size_t> reader = arrived ? s.readerStart : s.focus;
  std::string out;
  for (std::size_t i = 0; i < s.nodes.size(); ++i) {
    const AccessibleNode& n = s.nodes[i];
    if (!n.reachable) continue;
    const std::string role = n.heading ? "heading " + std::to_string(n.heading) : n.role == Role::Button ? "button"
                             : n.role == Role::Image ? "image" : n.role == Role::Dialog ? "dialog"
                             : n.role == Role::Group ? "group" : "text";
    std::string name;
    for (const char c : n.name)
      if (c != ' ' || (!name.empty() && name.back() != ' ')) name += c;
    const int depth = (n.dialog >= 0 ? 1 : 0) + (n.group >= 0 ? 1 : 0);
    out += std::string(2 * static_cast<std::size_t>(depth), ' ') + role + " " + name + (reader == i ? " *" : "") + "\n";
  }
  return out;
}

// The tour the surfaces' checks take (tests/desktop/reader_test.py, tests/web/reader.test.mjs):
// the title, its quit dialog, the menu, chapter 1's first question before and after its right
// answer, the result of odd questions right, and the interstitial over it.
TEST(AccessibleSceneTest, TheReadersTourIsWhatTheSurfacesCompareWith) {
  struct Screen {
    const char* name;
    std::function<void(ReaderFixture&)> reach;
    bool arrived;  // the last step brought a new screen or a dialog
  };
  const Screen tour[] = {
      {"title", [](ReaderFixture&) {}, true},
      {"quit dialog", [](ReaderFixture& f) { f.press("quit", "quit_next"); }, true},
      {"menu", [](ReaderFixture& f) { f.press("main", "masuk_btn"); }, true},
      {"question", [](ReaderFixture& f) { f.toChapter(1); }, true},
      {"answered", [](ReaderFixture& f) {
         f.toChapter(1);
         f.answer(1, f.right(1), false);
       }, false},
      {"result", [](ReaderFixture& f) {
         f.toChapter(1);
         for (int q = 1; q <= kQuestionsPerSet; ++q) f.answer(q, q % 2 ? f.right(q) : f.wrong(q));
       }, true},
      {"interstitial", [](ReaderFixture& f) {
         f.toChapter(1);
         for (int q = 1; q <= kQuestionsPerSet; ++q) f.answer(q, q % 2 ? f.right(q) : f.wrong(q));
         f.later(HouseAdService::kInterstitialDelayMs);
       }, true},
  };
  std::string all;
  for (const auto& screen : tour) {
    ReaderFixture f;
    screen.reach(f);
    all += std::string("# ") + screen.name + "\n" + outlineOf(f.now(), screen.arrived);
  }
  if (std::getenv("KUIS_WRITE_READER_SCREENS")) {
    std::ofstream(KUIS_READER_SCREENS) << all;
    GTEST_SKIP() << "written to " << KUIS_READER_SCREENS;
  }
  std::ifstream file(KUIS_READER_SCREENS);
  std::stringstream kept;
  kept << file.rdbuf();
  EXPECT_EQ(all, kept.str()) << "the description changed: check it, then write the file again with "
                                "KUIS_WRITE_READER_SCREENS=1 and run the surfaces' checks";
}

// How long the reader's move at an arrival waits for the words on show to be said: only a
// dialog opening over words waits, for as long as they take, and the wait holds until the next
// arrival (a reader that reads the description a frame later still knows).
TEST(AccessibleSceneTest, ADialogOverWordsWaitsForThem) {
  struct Case {
    const char* situation;
    std::function<void(ReaderFixture&)> steps;
    std::uint32_t waitMs;
  };
  const Case cases[] = {
      {"the interstitial over the score: 400 ms and a tenth a character", [](ReaderFixture& f) {
         f.toScore(3);
         f.later(HouseAdService::kInterstitialDelayMs);
       }, 400 + 100 * 22},
      {"and still after a Tab in it", [](ReaderFixture& f) {
         f.toScore(3);
         f.later(HouseAdService::kInterstitialDelayMs);
         f.key(Key::Tab);
       }, 2600},
      {"the score itself: no dialog, no wait", [](ReaderFixture& f) { f.toScore(3); }, 0},
      {"the quit dialog over the title: no words to wait for", [](ReaderFixture& f) { f.press("quit", "quit_next"); }, 0},
      {"the interstitial closed: back on the score at once", [](ReaderFixture& f) {
         f.toScore(3);
         f.later(HouseAdService::kInterstitialDelayMs);
         f.key(Key::Escape);
       }, 0},
      {"the next question", [](ReaderFixture& f) {
         f.toChapter(1);
         f.answer(1, f.wrong(1));
       }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    ReaderFixture f;
    c.steps(f);
    EXPECT_EQ(f.now().readerWaitMs, c.waitMs);
  }
  ReaderFixture f;
  f.toChapter(1);
  f.answer(1, f.right(1), false);
  EXPECT_EQ(f.now().announcement, "Benar. Poin: 1");
  EXPECT_EQ(f.now().announcementMs, 400u + 100 * 14) << "the announcement's own length goes with it";
}

// What a reader says of a drawn text, and how long saying it takes.
TEST(AccessibleSceneTest, SpokenWordsAndTheirLength) {
  const std::pair<const char*, const char*> spoken[] = {
      {"Ibu kota Provinsi Jawa Barat adalah ....", "Ibu kota Provinsi Jawa Barat adalah"},
      {".... adalah ibu kota Jawa Barat", "adalah ibu kota Jawa Barat"},
      {"Tunggu \u2026 sebentar", "Tunggu sebentar"},
      {"....", ""},
      {"A.  Bandung", "A.  Bandung"},           // an option's letter is no blank, and its spacing stays
      {"Memuat\u2026", "Memuat\u2026"},         // dots on a word belong to it
      {"Rp 1.000 . atau ..?", "Rp 1.000 . atau ..?"},  // one dot, or dots with more, say something
  };
  for (const auto& [drawn, said] : spoken) EXPECT_EQ(spokenOf(drawn), said) << drawn;
  EXPECT_EQ(sayingMs(""), 0u);
  EXPECT_EQ(sayingMs("Benar. Poin: 1"), 1800u);
  EXPECT_EQ(sayingMs("Caf\u00e9"), 800u) << "a character, not a byte";
}

}  // namespace
}  // namespace kuis
