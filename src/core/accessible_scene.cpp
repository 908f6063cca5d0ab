#include "core/accessible_scene.h"

#include <algorithm>
#include <set>

namespace kuis {

namespace {

bool centreInside(const Rect& inner, const Rect& outer) {
  return outer.contains(inner.x + inner.w / 2, inner.y + inner.h / 2);
}

class Describer {
 public:
  Describer(const Scene& scene, const AccessibleScene& before) : scene_(scene), before_(before) {
    out.modalLayer = scene.topLayer;
    out.focusRingShown = scene.focusRingShown;
  }

  void run() {
    collect();
    leaveOutWhatButtonsSay();
    joinPhrases();
    leaveOutRepeats();
    levelHeadings();
    addGroups();
    linkDialogs();
    placeFocus();
    listScreens();
    startReader();
    announce();
  }

  AccessibleScene out;

 private:
  struct Draft {
    AccessibleNode node;
    const DrawItem* item;
    bool gone = false;
  };

  void collect() {
    for (std::size_t i : readingOrder(scene_)) {
      const DrawItem& item = scene_.items[i];
      if (item.role == Role::Hidden || item.role == Role::Group) continue;
      // A placeholder of dots says nothing to a reader.
      if (item.role == Role::Text && !hasWords(item.name)) continue;
      AccessibleNode node;
      node.item = i;
      node.role = item.role;
      node.name = spokenOf(item.name);
      node.heading = item.def->heading ? 1 : 0;
      node.layer = item.layer;
      node.box = item.rect;
      node.inBand = item.def->band;
      node.reach = item.role == Role::Button ? item.reach : item.rect;
      node.focusable = item.role == Role::Button && item.layer == scene_.topLayer && item.element;
      node.reachable = item.layer == scene_.topLayer;
      node.screen = screenOf(item);
      drafts_.push_back({std::move(node), &item});
    }
  }

  // A text drawn on a button that the button's name says already (an option's answered box
  // under it, a chapter's title on its card) is read once, as the button.
  void leaveOutWhatButtonsSay() {
    for (auto& text : drafts_) {
      if (text.node.role != Role::Text) continue;
      for (const auto& b : drafts_)
        if (b.node.role == Role::Button && b.node.layer == text.node.layer && centreInside(text.node.box, b.node.box) &&
            b.node.name.find(text.node.name) != std::string::npos)
          text.gone = true;
    }
    drop();
  }

  // Texts the layout reads as one phrase ("Poin:" and its number, the score's three lines)
  // are one stop.
  void joinPhrases() {
    for (std::size_t i = 0; i < drafts_.size(); ++i) {
      Draft& first = drafts_[i];
      if (first.gone || first.node.role != Role::Text) continue;
      const DrawItem* last = first.item;
      for (std::size_t j = i + 1; last->def->readWithNext && j < drafts_.size(); ++j) {
        Draft& next = drafts_[j];
        if (next.node.layer != first.node.layer) break;
        if (next.node.role != Role::Text) break;
        first.node.name += " " + next.node.name;
        first.node.box = first.node.box.joinedWith(next.node.box);
        first.node.reach = first.node.box;
        first.node.heading = std::max(first.node.heading, next.node.heading);
        next.gone = true;
        last = next.item;
      }
    }
    drop();
  }

  // The same words twice on one layer (the app's name over the title's) are read once: the
  // heading if one of them is.
  void leaveOutRepeats() {
    for (std::size_t i = 0; i < drafts_.size(); ++i) {
      for (std::size_t j = i + 1; j < drafts_.size(); ++j) {
        Draft &a = drafts_[i], &b = drafts_[j];
        if (a.gone || b.gone || a.node.role != Role::Text || b.node.role != Role::Text) continue;
        if (a.node.layer != b.node.layer || a.node.name != b.node.name) continue;
        (b.node.heading && !a.node.heading ? a : b).gone = true;
      }
    }
    drop();
  }

  // A heading on a screen shown inside another's is one level under each shallower one that
  // has a heading of its layer: the result's score under its chapter's title.
  void levelHeadings() {
    for (auto& d : drafts_) {
      if (!d.node.heading) continue;
      std::set<int> above;
      for (const auto& h : drafts_)
        if (h.node.heading && h.node.layer == d.node.layer && h.item->depth < d.item->depth) above.insert(h.item->depth);
      d.node.heading = 1 + static_cast<int>(above.size());
    }
  }

  // The controls of a group get a node of their own before the first of them, named by the
  // group's texts in reading order.
  void addGroups() {
    std::vector<Draft> with;
    std::set<std::string> placed;
    for (const auto& d : drafts_) {
      const std::string& group = d.item->def->group;
      if (d.node.role == Role::Button && !group.empty() && placed.insert(screenOf(*d.item) + "/" + group).second) {
        Draft g{d.node, d.item};
        g.node.role = Role::Group;
        g.node.name.clear();
        g.node.heading = 0;
        g.node.focusable = false;
        for (const auto& t : drafts_)
          if (t.node.role == Role::Text && t.item->def->group == group && t.node.layer == d.node.layer &&
              t.node.screen == d.node.screen)
            g.node.name += (g.node.name.empty() ? "" : ". ") + t.node.name;
        for (const auto& m : drafts_)
          if (m.node.role == Role::Button && m.item->def->group == group && m.node.screen == d.node.screen)
            g.node.box = g.node.box.joinedWith(m.node.box);
        g.node.reach = g.node.box;
        with.push_back(std::move(g));
      }
      with.push_back(d);
    }
    drafts_ = std::move(with);
    int group = -1;
    for (std::size_t i = 0; i < drafts_.size(); ++i) {
      AccessibleNode& n = drafts_[i].node;
      if (n.role == Role::Group) {
        group = static_cast<int>(i);
        continue;
      }
      const bool member = group >= 0 && n.role == Role::Button &&
                          drafts_[i].item->def->group == drafts_[static_cast<std::size_t>(group)].item->def->group;
      if (member) n.group = group;
      else if (n.role == Role::Button) group = -1;
    }
  }

  // Each dialog is named by its label, else by its first text; what it holds points at it.
  void linkDialogs() {
    int dialog = -1;
    for (std::size_t i = 0; i < drafts_.size(); ++i) {
      AccessibleNode& n = drafts_[i].node;
      if (n.role == Role::Dialog) {
        dialog = static_cast<int>(i);
        continue;
      }
      if (n.layer == 0) continue;
      n.dialog = dialog;
      if (dialog >= 0 && drafts_[static_cast<std::size_t>(dialog)].node.name.empty() && n.role == Role::Text)
        drafts_[static_cast<std::size_t>(dialog)].node.name = n.name;
    }
    for (auto& d : drafts_) out.nodes.push_back(std::move(d.node));
  }

  void placeFocus() {
    if (!scene_.focus) return;
    for (std::size_t i = 0; i < out.nodes.size(); ++i)
      if (out.nodes[i].role == Role::Button && out.nodes[i].item == *scene_.focus) out.focus = i;
    if (!out.focus) out.focusRingShown = false;
  }

  void listScreens() {
    std::vector<std::size_t> items;
    for (const auto& n : out.nodes) items.push_back(n.item);
    out.screens = screensOf(scene_, items);
  }

  std::optional<std::size_t> firstOf(const std::string& screen) const {
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < out.nodes.size(); ++i) {
      const AccessibleNode& n = out.nodes[i];
      if (n.layer != out.modalLayer || n.screen != screen || n.role == Role::Dialog) continue;
      if (n.group >= 0) return static_cast<std::size_t>(n.group);  // a question's options' group, which says it
      if (!first) first = i;
    }
    return first;
  }

  // Where the reader goes: into a dialog and back out of it, where the focus is; on a new
  // screen, to its own first words. It stays there through changes that bring no new screen.
  void startReader() {
    out.arrivals = before_.arrivals;
    out.startScreen = before_.startScreen;
    const bool newLayer = out.modalLayer != before_.modalLayer;
    const std::string arrived = newLayer ? "" : arrivedScreen();
    if (newLayer || !arrived.empty()) {
      out.startScreen = arrived;  // none: the focus
      ++out.arrivals;
    }
    out.readerStart = out.startScreen.empty() ? out.focus : firstOf(out.startScreen);
  }

  // The screen on show now that was not before; a question's rather than its chapter's, as its
  // choices come first.
  std::string arrivedScreen() const {
    if (out.screens == before_.screens) return "";
    const std::string before = " " + before_.screens + " ";
    std::string arrived;
    for (const auto& n : out.nodes) {
      if (n.screen.empty() || before.find(" " + n.screen + " ") != std::string::npos) continue;
      const auto first = firstOf(n.screen);
      if (first && (arrived.empty() || out.nodes[*first].role == Role::Group)) arrived = n.screen;
    }
    return arrived;
  }

  void announce() {
    std::string showing;
    bool covered = false;
    for (const auto& item : scene_.items)
      if (auto words = announcementOf(item); !words.empty()) {
        showing = std::move(words);
        covered = item.layer != scene_.topLayer;
        break;
      }
    out.announcements = before_.announcements;
    out.counted = showing;
    const bool fresh = !showing.empty() && showing != before_.counted;
    if (fresh) ++out.announcements;
    out.announcement = covered ? "" : showing;
    out.announcementMs = sayingMs(out.announcement);
    // A dialog opening over words on show waits for them; what came later keeps the wait.
    if (out.arrivals != before_.arrivals)
      out.readerWaitMs = out.modalLayer > before_.modalLayer ? sayingMs(showing) : 0;
    else
      out.readerWaitMs = before_.readerWaitMs;
    // Kept until the next announcement or arrival: a reader that catches up later still knows.
    if (fresh)
      out.startSays = out.arrivals != before_.arrivals && out.readerStart && out.nodes[*out.readerStart].name == showing;
    else
      out.startSays = before_.startSays && out.arrivals == before_.arrivals;
  }

  void drop() {
    std::erase_if(drafts_, [](const Draft& d) { return d.gone; });
  }

  const Scene& scene_;
  const AccessibleScene& before_;
  std::vector<Draft> drafts_;
};

// A word of dots alone ("....", "…"): the blank a question leaves to fill in.
bool isBlank(std::string_view word) {
  constexpr std::string_view kEllipsis = "\u2026";
  int dots = 0;
  for (std::size_t i = 0; i < word.size();) {
    if (word[i] == '.') {
      ++dots;
      ++i;
    } else if (word.substr(i).starts_with(kEllipsis)) {
      dots += 3;
      i += kEllipsis.size();
    } else {
      return false;
    }
  }
  return dots >= 2;
}

}  // namespace

std::uint32_t sayingMs(std::string_view words) {
  if (words.empty()) return 0;
  std::uint32_t characters = 0;
  for (const char c : words)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  return 400 + 100 * characters;
}

std::string spokenOf(std::string_view drawn) {
  std::string out;
  // Each word with the spaces before it; a blank goes with those spaces.
  for (std::size_t at = 0; at < drawn.size();) {
    const std::size_t word = std::min(drawn.find_first_not_of(' ', at), drawn.size());
    const std::size_t end = std::min(drawn.find(' ', word), drawn.size());
    if (word == end || !isBlank(drawn.substr(word, end - word))) out.append(drawn.substr(at, end - at));
    at = end;
  }
  // A blank that opened the text leaves no space in front either.
  const std::size_t first = std::min(out.find_first_not_of(' '), out.size());
  if (!drawn.starts_with(' ')) out.erase(0, first);
  return out;
}

std::vector<std::size_t> readingOrder(const Scene& scene) {
  std::vector<std::size_t> order(scene.items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const DrawItem &x = scene.items[a], &y = scene.items[b];
    if (x.layer != y.layer) return x.layer < y.layer;
    return !x.readLast && y.readLast;
  });
  return order;
}

AccessibleScene describeScene(const Scene& scene, const AccessibleScene& before) {
  Describer describer(scene, before);
  describer.run();
  return std::move(describer.out);
}

}  // namespace kuis
