#include "app_fixture.h"
#include "shell/quit_confirmation.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

struct QuitFixture {
  testing::RecordingExit exit;
  QuitConfirmation quit{testing::realAssets().layout, exit};
  bool tap(std::string_view control) { return quit.sequence().tap(control); }
};

TEST(QuitConfirmationTest, TapTable) {
  struct Case {
    std::string name;
    std::vector<std::string> taps;
    int state;
    std::vector<int> exits;
  } cases[] = {
      {"shown", {}, 1, {}},
      {"quit_next alone never exits", {"quit_next"}, 2, {}},
      {"confirm", {"quit_next", "quit_ok"}, 2, {0}},
      {"cancel", {"quit_next", "quit_c"}, 1, {}},
      {"confirm is not on state 1", {"quit_ok"}, 1, {}},
      {"after many cancels one confirm exits once",
       {"quit_next", "quit_c", "quit_next", "quit_c", "quit_next", "quit_c", "quit_next", "quit_ok"}, 2, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuitFixture f;
    f.quit.show();
    for (const auto& t : c.taps) f.tap(t);
    EXPECT_EQ(f.quit.sequence().shownScreen(), c.state);
    EXPECT_EQ(f.exit.codes, c.exits);
  }
}

TEST(QuitConfirmationTest, RepeatedOpeningsSubscribeOnce) {
  QuitFixture f;
  f.quit.show();
  for (int i = 0; i < 10; ++i) {
    f.tap("quit_next");
    f.tap("quit_c");
  }
  f.tap("quit_next");
  EXPECT_EQ(f.quit.sequence().element("quit_ok").subscriberCount(), 1u);
  EXPECT_EQ(f.quit.sequence().element("quit_c").subscriberCount(), 1u);
  f.tap("quit_c");
  EXPECT_EQ(f.quit.sequence().shownScreen(), 1);
  EXPECT_EQ(f.quit.sequence().element("quit_next").subscriberCount(), 1u);
}

}  // namespace
}  // namespace kuis
