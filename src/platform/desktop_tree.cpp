#include "platform/desktop_tree.h"

#include "platform/tree_change.h"

#include <algorithm>

namespace kuis {

// What each object of the tree stands for. Parents are plain pointers: ATK's own parent
// field holds a reference, and a parent holding its children would then never be freed.
struct NodeData {
  DesktopTree* tree = nullptr;
  AtkObject* parent = nullptr;
  std::vector<AtkObject*> children;  // not owned: the tree owns every object
  TreeNode node;
  bool isWindow = false;
  bool focused = false;
  bool showing = true;
  bool hasReader = false;  // a text the reader's focus was put on: it takes the focus then
};

}  // namespace kuis

extern "C" {

struct KuisAtkNode {
  AtkObject parent;
  kuis::NodeData* data;
};
struct KuisAtkNodeClass {
  AtkObjectClass parent_class;
};
struct KuisAtkFrame {
  KuisAtkNode parent;
};
struct KuisAtkFrameClass {
  KuisAtkNodeClass parent_class;
};

static void kuis_atk_node_component_init(AtkComponentIface* iface);
static void kuis_atk_node_action_init(AtkActionIface* iface);
static void kuis_atk_frame_window_init(AtkWindowIface*) {}

G_DEFINE_TYPE_WITH_CODE(KuisAtkNode, kuis_atk_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, kuis_atk_node_component_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, kuis_atk_node_action_init))
G_DEFINE_TYPE_WITH_CODE(KuisAtkFrame, kuis_atk_frame, kuis_atk_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, kuis_atk_frame_window_init))

static kuis::NodeData* dataOf(gpointer object) { return reinterpret_cast<KuisAtkNode*>(object)->data; }

static void kuis_atk_node_init(KuisAtkNode* self) { self->data = new kuis::NodeData; }

static void kuis_atk_node_finalize(GObject* object) {
  delete dataOf(object);
  G_OBJECT_CLASS(kuis_atk_node_parent_class)->finalize(object);
}

static gint nodeChildren(AtkObject* object) { return static_cast<gint>(dataOf(object)->children.size()); }

static AtkObject* nodeChild(AtkObject* object, gint i) {
  const auto& children = dataOf(object)->children;
  if (i < 0 || static_cast<std::size_t>(i) >= children.size()) return nullptr;
  return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(i)]));
}

static AtkObject* nodeParent(AtkObject* object) { return dataOf(object)->parent; }

static gint nodeIndex(AtkObject* object) {
  const kuis::NodeData* data = dataOf(object);
  if (!data->parent) return -1;
  const auto& siblings = dataOf(data->parent)->children;
  const auto at = std::find(siblings.begin(), siblings.end(), object);
  return at == siblings.end() ? -1 : static_cast<gint>(at - siblings.begin());
}

static AtkStateSet* nodeStates(AtkObject* object) {
  AtkStateSet* states = ATK_OBJECT_CLASS(kuis_atk_node_parent_class)->ref_state_set(object);
  const kuis::NodeData* data = dataOf(object);
  atk_state_set_add_state(states, ATK_STATE_ENABLED);
  atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
  if (data->showing) {
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
  }
  if (data->node.focusable || data->hasReader) atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
  if (data->focused) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  if (data->node.role == kuis::Role::Dialog) atk_state_set_add_state(states, ATK_STATE_MODAL);
  if (data->isWindow) {
    atk_state_set_add_state(states, ATK_STATE_RESIZABLE);
    const kuis::TreeSnapshot* shown = data->tree ? data->tree->shown() : nullptr;
    if (shown && shown->window.active) atk_state_set_add_state(states, ATK_STATE_ACTIVE);
  }
  return states;
}

// A heading says its level as readers expect it, the object attribute "level" (read out as
// "heading level 2"); the caller frees the set.
static AtkAttributeSet* nodeAttributes(AtkObject* object) {
  const auto inherited = ATK_OBJECT_CLASS(kuis_atk_node_parent_class)->get_attributes;
  AtkAttributeSet* attributes = inherited ? inherited(object) : nullptr;
  const int level = dataOf(object)->node.heading;
  if (level <= 0) return attributes;
  auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  attribute->name = g_strdup("level");
  attribute->value = g_strdup_printf("%d", level);
  return g_slist_append(attributes, attribute);
}

static void kuis_atk_node_class_init(KuisAtkNodeClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = kuis_atk_node_finalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = nodeChildren;
  atk->ref_child = nodeChild;
  atk->get_parent = nodeParent;
  atk->get_index_in_parent = nodeIndex;
  atk->ref_state_set = nodeStates;
  atk->get_attributes = nodeAttributes;
}

static void kuis_atk_frame_init(KuisAtkFrame*) {}
static void kuis_atk_frame_class_init(KuisAtkFrameClass*) {}

// Where the object is drawn: the window's own box for the window, the node's box inside it.
static void nodeExtents(AtkComponent* component, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  const kuis::NodeData* data = dataOf(component);
  const kuis::TreeSnapshot* shown = data->tree ? data->tree->shown() : nullptr;
  kuis::PixelRect box = data->node.box;
  if (data->isWindow && shown) box = {0, 0, static_cast<float>(shown->window.w), static_cast<float>(shown->window.h)};
  float left = box.x, top = box.y;
  if (coords == ATK_XY_SCREEN && shown) {
    left += static_cast<float>(shown->window.x);
    top += static_cast<float>(shown->window.y);
  } else if (coords == ATK_XY_PARENT && data->parent && !dataOf(data->parent)->isWindow) {
    left -= dataOf(data->parent)->node.box.x;
    top -= dataOf(data->parent)->node.box.y;
  }
  const auto round = [](float v) { return static_cast<gint>(v + (v < 0 ? -0.5f : 0.5f)); };
  if (x) *x = round(left);
  if (y) *y = round(top);
  if (w) *w = round(box.w);
  if (h) *h = round(box.h);
}

static gboolean nodeGrabFocus(AtkComponent* component) {
  const kuis::NodeData* data = dataOf(component);
  if (!data->tree || !data->node.focusable || !data->tree->shown()) return FALSE;
  data->tree->requests().focus(data->node.item, data->tree->shown()->revision);
  return TRUE;
}

static AtkLayer nodeLayer(AtkComponent* component) {
  return dataOf(component)->isWindow ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

static void kuis_atk_node_component_init(AtkComponentIface* iface) {
  iface->get_extents = nodeExtents;
  iface->grab_focus = nodeGrabFocus;
  iface->get_layer = nodeLayer;
}

static bool pressable(gpointer action) {
  const kuis::NodeData* data = dataOf(action);
  return data->node.role == kuis::Role::Button && !data->isWindow;
}

static gint nodeActions(AtkAction* action) { return pressable(action) ? 1 : 0; }

static gboolean nodeAct(AtkAction* action, gint i) {
  const kuis::NodeData* data = dataOf(action);
  if (i != 0 || !pressable(action) || !data->tree || !data->tree->shown()) return FALSE;
  data->tree->requests().press(data->node.item, data->tree->shown()->revision);
  return TRUE;
}

static const gchar* nodeActionName(AtkAction* action, gint i) { return i == 0 && pressable(action) ? "click" : nullptr; }

static void kuis_atk_node_action_init(AtkActionIface* iface) {
  iface->get_n_actions = nodeActions;
  iface->do_action = nodeAct;
  iface->get_name = nodeActionName;
}

}  // extern "C"

namespace kuis {

namespace {

AtkRole atkRole(const TreeNode& node) {
  switch (node.role) {
    case Role::Button:
      return ATK_ROLE_PUSH_BUTTON;
    case Role::Image:
      return ATK_ROLE_IMAGE;
    case Role::Dialog:
      return ATK_ROLE_DIALOG;
    case Role::Group:
      return ATK_ROLE_GROUPING;
    case Role::Text:
    case Role::Hidden:
      break;
  }
  return node.heading ? ATK_ROLE_HEADING : ATK_ROLE_LABEL;
}

AtkObject* makeObject(GType type, DesktopTree* tree, AtkObject* parent, AtkRole role, const std::string& name) {
  auto* object = ATK_OBJECT(g_object_new(type, nullptr));
  NodeData* data = dataOf(object);
  data->tree = tree;
  data->parent = parent;
  atk_object_set_role(object, role);
  atk_object_set_name(object, name.c_str());
  if (parent) dataOf(parent)->children.push_back(object);
  return object;
}

void tellAdded(AtkObject* parent, AtkObject* child) {
  g_signal_emit_by_name(parent, "children-changed::add", nodeIndex(child), child);
}

// Takes the child out of its parent, telling readers.
void detach(AtkObject* child) {
  NodeData* data = dataOf(child);
  AtkObject* parent = data->parent;
  if (!parent) return;
  const gint index = nodeIndex(child);
  auto& siblings = dataOf(parent)->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
  data->parent = nullptr;
  g_signal_emit_by_name(parent, "children-changed::remove", index, child);
}

// A reader may still hold it: it then leads nowhere.
void release(AtkObject* object) {
  NodeData* data = dataOf(object);
  data->parent = nullptr;
  data->children.clear();
  data->tree = nullptr;
  g_object_unref(object);
}

}  // namespace

DesktopTree::DesktopTree(std::string appName, TreeRequests requests) : requests_(std::move(requests)) {
  root_ = makeObject(kuis_atk_node_get_type(), this, nullptr, ATK_ROLE_APPLICATION, appName);
  frame_ = makeObject(kuis_atk_frame_get_type(), this, root_, ATK_ROLE_FRAME, appName);
  dataOf(frame_)->isWindow = true;
}

DesktopTree::~DesktopTree() {
  if (holdTimer_) g_source_remove(holdTimer_);
  dropNotification();
  dropContent();
  release(frame_);
  release(root_);
}

void DesktopTree::dropContent() {
  // The window's children are what a reader was told of; a dialog's own go with it.
  for (auto at = nodes_.rbegin(); at != nodes_.rend(); ++at)
    if (dataOf(*at)->parent == frame_) detach(*at);
  for (AtkObject* object : nodes_) release(object);
  nodes_.clear();
  reader_.reset();
}

void DesktopTree::rebuild() {
  dropContent();
  for (const TreeNode& node : shown_->nodes) {
    // A group's controls are its children, a dialog's controls and texts its own.
    const int container = node.group >= 0 ? node.group : node.dialog;
    const bool inside = container >= 0 && static_cast<std::size_t>(container) < nodes_.size();
    AtkObject* parent = inside ? nodes_[static_cast<std::size_t>(container)] : frame_;
    AtkObject* object = makeObject(kuis_atk_node_get_type(), this, parent, atkRole(node), node.name);
    dataOf(object)->node = node;
    nodes_.push_back(object);
  }
  for (AtkObject* object : nodes_)
    if (dataOf(object)->parent == frame_) tellAdded(frame_, object);
}

void DesktopTree::show(TreeSnapshot snapshot) {
  std::optional<std::uint64_t> sinceSaid;
  if (saidAtUs_) sinceSaid = static_cast<std::uint64_t>(g_get_monotonic_time() - *saidAtUs_) / 1000;
  const std::uint32_t holdMs = holdTimer_ ? 0 : holdFor(shown(), snapshot, sinceSaid);
  if (holdMs) holdTimer_ = g_timeout_add(holdMs, showHeld, this);
  if (holdTimer_) {
    held_ = std::move(snapshot);
    // The window's own state goes out now; only the reader's move waits.
    if (auto window = shown_ ? whileHeld(*shown_, *held_) : std::nullopt) apply(std::move(*window));
    return;
  }
  apply(std::move(snapshot));
}

int DesktopTree::showHeld(void* data) {
  auto* tree = static_cast<DesktopTree*>(data);
  tree->holdTimer_ = 0;
  tree->apply(std::move(*tree->held_));
  tree->held_.reset();
  return G_SOURCE_REMOVE;
}

void DesktopTree::apply(TreeSnapshot snapshot) {
  const TreeChange change = planChange(shown(), reader_, snapshot);
  shown_ = std::move(snapshot);
  if (change.activeChanged) {
    const bool active = shown_->window.active;
    g_signal_emit_by_name(frame_, active ? "activate" : "deactivate");
    atk_object_notify_state_change(frame_, ATK_STATE_ACTIVE, active);
  }
  if (change.rebuild || change.announce) dropNotification();
  if (change.rebuild) {
    rebuild();
  } else {
    for (std::size_t i = 0; i < nodes_.size(); ++i) dataOf(nodes_[i])->node = shown_->nodes[i];
    for (std::size_t i : change.renamed) atk_object_set_name(nodes_[i], shown_->nodes[i].name.c_str());
  }
  moveReader(change.readerAt, change.rebuild);
  if (change.announce) announce(shown_->announcement);
  if (change.announce || change.startSays) saidAtUs_ = g_get_monotonic_time();
}

void DesktopTree::greet() {
  if (!shown_ || !shown_->window.active) return;
  g_signal_emit_by_name(frame_, "activate");
  atk_object_notify_state_change(frame_, ATK_STATE_ACTIVE, TRUE);
  // And where the reader is (the first screen's first words), unless it moved since.
  if (!readerToldSinceBridge_ && reader_ && *reader_ < nodes_.size())
    atk_object_notify_state_change(nodes_[*reader_], ATK_STATE_FOCUSED, TRUE);
}

void DesktopTree::moveReader(std::optional<std::size_t> to, bool rebuilt) {
  if (to && *to >= nodes_.size()) to.reset();
  if (!rebuilt && to == reader_) return;
  if (reader_ && *reader_ < nodes_.size() && !rebuilt) {
    NodeData* before = dataOf(nodes_[*reader_]);
    before->focused = false;
    before->hasReader = false;
    atk_object_notify_state_change(nodes_[*reader_], ATK_STATE_FOCUSED, FALSE);
  }
  reader_ = to;
  if (!to) return;
  NodeData* now = dataOf(nodes_[*to]);
  now->focused = true;
  now->hasReader = true;
  readerToldSinceBridge_ = true;
  atk_object_notify_state_change(nodes_[*to], ATK_STATE_FOCUSED, TRUE);
}

void DesktopTree::announce(const std::string& words) {
  if (requests_.announcementsHeard && requests_.announcementsHeard()) {
    g_signal_emit_by_name(frame_, "announcement", words.c_str());
    return;
  }
  // A reader that does not listen for announcements still speaks a notification that shows.
  notification_ = makeObject(kuis_atk_node_get_type(), this, frame_, ATK_ROLE_NOTIFICATION, words);
  NodeData* data = dataOf(notification_);
  data->node.box = {0, 0, 0, 0};
  data->showing = false;
  tellAdded(frame_, notification_);
  data->showing = true;
  atk_object_notify_state_change(notification_, ATK_STATE_SHOWING, TRUE);
}

void DesktopTree::dropNotification() {
  if (!notification_) return;
  detach(notification_);
  release(notification_);
  notification_ = nullptr;
}

}  // namespace kuis
