/*
 * Builds a form's controls from a window definition, runs the form modally through the display,
 * and turns input events into changes of control state and handler calls. showModal lists the form
 * as active and hands it to the display; input comes back through handle, which picks the apply
 * overload for the event's type. Events naming a control pass through target, which finds it and
 * checks that it can be used, before state changes and handlers run. The running_ and closed_
 * flags decide whether input and closing still count, so both are changed in a fixed order around
 * the handlers.
 */
#include "toolkit/form.hpp"

#include <algorithm>
#include <utility>

#include "toolkit/display.hpp"

namespace zorvanel::toolkit {

// ---- Application ---------------------------------------------------------------------

Application& application() {
  // Built on the first call, so code running during static initialisation elsewhere can already
  // use it.
  static Application instance;
  return instance;
}

void Application::setCursor(Cursor shape) {
  cursor_ = shape;
  display().cursorChanged(shape);
}

// The display takes the title first, the other way round from here. With no form running the owner
// passed is null.
void Application::messageBox(std::u16string_view text, std::u16string_view title) {
  display().messageBox(activeForm(), title, text);
}

void Application::processMessages() {
  display().processMessages();
}

// ---- Building from a definition ------------------------------------------------------

namespace {

// Never returns null: a kind without a case becomes a plain Label, and the constructor relies on
// that when it fills in the fields unchecked.
std::unique_ptr<Control> makeControl(const resources::ControlDefinition& definition) {
  switch (definition.kind) {
    case ControlKind::Label:
      return std::make_unique<Label>();
    case ControlKind::Edit:
      return std::make_unique<Edit>();
    case ControlKind::MaskEdit:
      return std::make_unique<MaskEdit>();
    case ControlKind::CheckBox:
      return std::make_unique<CheckBox>();
    case ControlKind::Button:
      return std::make_unique<Button>();
    case ControlKind::ComboBox:
      return std::make_unique<ComboBox>();
    case ControlKind::GroupBox:
      return std::make_unique<GroupBox>();
    case ControlKind::Panel:
      return std::make_unique<Panel>();
    case ControlKind::SpeedButton:
      return std::make_unique<SpeedButton>();
    case ControlKind::ToggleButton:
      return std::make_unique<ToggleButton>();
    case ControlKind::Dial:
      return std::make_unique<Dial>();
    case ControlKind::Image:
      return std::make_unique<Image>();
  }
  return std::make_unique<Label>();
}

// The colours a kind has when its definition leaves them to the toolkit.
Colour defaultBackground(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
    case ControlKind::MaskEdit:
    case ControlKind::ComboBox:
      return kWindowBackground;
    default:
      return kButtonFace;
  }
}

}  // namespace

Form::Form(Application& owner, const resources::WindowDefinition& definition,
           PictureLookup pictures)
    : className(definition.name),
      caption(definition.caption),
      clientWidth(definition.clientWidth),
      clientHeight(definition.clientHeight),
      colour(definition.colour == kDefaultColour ? kButtonFace : definition.colour),
      helpContext(definition.helpContext),
      owner_(&owner) {
  for (const resources::ControlDefinition& d : definition.controls) {
    std::unique_ptr<Control> control = makeControl(d);
    control->kind = d.kind;
    control->name = d.name;
    // Only the controls added so far can be found, so a definition must list a parent before its
    // children. A name not found gives null, and the control then counts as a direct child of the
    // form.
    control->parent = d.parent.empty() ? nullptr : find(d.parent);
    control->text = d.caption;
    control->enabled = d.enabled;
    control->colour = d.colour == kDefaultColour ? defaultBackground(d.kind) : d.colour;
    control->fontColour = d.fontColour == kDefaultColour ? kBlack : d.fontColour;
    control->tag = d.tag;
    control->left = d.left;
    control->top = d.top;
    control->width = d.width;
    control->height = d.height;
    control->tabOrder = d.tabOrder;
    control->alignment = d.alignment;
    if (auto* button = dynamic_cast<Button*>(control.get())) button->isDefault = d.isDefault;
    if (auto* masked = dynamic_cast<MaskEdit*>(control.get())) {
      masked->mask = EditMask(d.mask);
      masked->setText(d.caption);
    }
    if (pictures != nullptr && !d.picture.empty()) {
      if (auto* speed = dynamic_cast<SpeedButton*>(control.get()))
        speed->glyph.loadBmp(pictures(d.picture));
      if (auto* image = dynamic_cast<Image*>(control.get()))
        image->canvas.load(pictures(d.picture));
    }
    add(std::move(control));
  }
}

// Keeps activeForm() from returning a dead form if this one goes away while still listed;
// otherwise nothing is removed. The owner must outlive the form. onDestroy is not raised here, so
// destroy() has to be called earlier.
Form::~Form() {
  auto& active = owner_->active_;
  active.erase(std::remove(active.begin(), active.end(), this), active.end());
}

// Takes ownership. The returned pointer, like the parent pointers, stays valid as the vector
// grows, because the controls live on the heap and only their owners move.
Control* Form::add(std::unique_ptr<Control> control) {
  controls_.push_back(std::move(control));
  return controls_.back().get();
}

// ---- Controls ------------------------------------------------------------------------

Control* Form::find(std::string_view name) const {
  // With duplicate names the first in definition order wins, and events, which address controls by
  // name, cannot reach the later ones.
  for (const auto& control : controls_)
    if (control->name == name) return control.get();
  return nullptr;
}

std::vector<Control*> Form::controls() const {
  std::vector<Control*> all;
  all.reserve(controls_.size());
  for (const auto& control : controls_) all.push_back(control.get());
  return all;
}

std::vector<Control*> Form::tabOrder() const {
  std::vector<Control*> order;
  // Children of one parent by tab order (containers without one after the rest, in
  // definition order); a container's own children take its place.
  auto visit = [&](auto& self, const Control* parent) -> void {
    std::vector<Control*> children;
    for (const auto& control : controls_)
      if (control->parent == parent) children.push_back(control.get());
    std::stable_sort(children.begin(), children.end(), [](const Control* a, const Control* b) {
      // A negative tab order sorts as 1 << 30, behind the real ones; the stable sort keeps
      // definition order among equals.
      const int ka = a->tabOrder < 0 ? 1 << 30 : a->tabOrder;
      const int kb = b->tabOrder < 0 ? 1 << 30 : b->tabOrder;
      return ka < kb;
    });
    for (Control* child : children) {
      // A container is never a stop itself. With a group at 0 holding A at 1 and B at 0, and an
      // edit at 1 beside the group, the result is B, A, edit. Only these two kinds are descended
      // into, so the children of any other kind are not listed.
      if (child->kind == ControlKind::GroupBox || child->kind == ControlKind::Panel)
        self(self, child);
      else if (child->tabOrder >= 0)
        order.push_back(child);
    }
  };
  visit(visit, nullptr);
  return order;
}

Button* Form::defaultButton() const {
  for (const auto& control : controls_)
    if (auto* button = dynamic_cast<Button*>(control.get()); button && button->isDefault)
      return button;
  return nullptr;
}

// ---- Events of the form --------------------------------------------------------------

void Form::create() {
  if (created_) return;
  // Raised before the handler runs, so a create() call from inside onCreate does nothing.
  // destroy() guards itself the same way.
  created_ = true;
  if (onCreate) onCreate();
}

// A call made while the form is already running starts no second run and returns the reason as it
// stands. The form is listed as active before the display takes over, so message boxes opened
// during the run get it as their owner.
CloseReason Form::showModal() {
  if (running_) return reason_;
  running_ = true;
  closed_ = false;
  reason_ = CloseReason::Code;
  owner_->active_.push_back(this);
  display().runModal(*this);
  // Whatever the display did, the run ends with the form closed.
  if (!closed_) pressCloseBox();
  auto& active = owner_->active_;
  active.erase(std::remove(active.begin(), active.end(), this), active.end());
  // Lowered only now because pressCloseBox does nothing once running_ is false, and onClose would
  // be missed. closed_ stays true until the next run.
  running_ = false;
  return reason_;
}

void Form::close() {
  if (!running_ || closed_) return;
  // Set before onClose, so a handler that calls close() again returns at once and onClose runs
  // once per run.
  closed_ = true;
  if (onClose) onClose();
}

void Form::pressCloseBox() {
  // Checked here as well as in close(), so that a late close box cannot overwrite the reason of a
  // form its own code has closed.
  if (!running_ || closed_) return;
  reason_ = CloseReason::CloseBox;
  close();
}

// With no handler the answer is true. What counts is callHelp as the handler leaves it; the
// handler's own return value is ignored.
bool Form::requestHelp() {
  bool callHelp = true;
  if (onHelp) onHelp(0, helpContext, callHelp);
  return callHelp;
}

void Form::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (onDestroy) onDestroy();
}

// ---- Focus ---------------------------------------------------------------------------

bool Form::setFocus(std::string_view name) {
  Control* control = find(name);
  if (control == nullptr || !control->usable()) return false;
  focused_ = control;
  return true;
}

void Form::focusNext(bool backwards) {
  std::vector<Control*> order = tabOrder();
  std::erase_if(order, [](const Control* c) { return !c->usable(); });
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), focused_);
  // A focus that is null or no longer usable is not in the list. Starting from -1 forwards or 0
  // backwards then lands on the first or the last stop.
  std::ptrdiff_t index = at == order.end() ? (backwards ? 0 : -1) : at - order.begin();
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  // Adding count before the second remainder is needed because % keeps the sign: of three stops,
  // backwards from 0 gives -1, then 2; forwards from 2 gives 3, then 0.
  index = ((index + (backwards ? -1 : 1)) % count + count) % count;
  focused_ = order[static_cast<std::size_t>(index)];
}

// ---- Input ---------------------------------------------------------------------------

EventStatus Form::target(const std::string& name, Control*& control) const {
  if (!running_ || closed_) return EventStatus::Closed;
  control = find(name);
  if (control == nullptr) return EventStatus::NoSuchControl;
  if (!control->usable()) return EventStatus::Disabled;
  return EventStatus::Done;
}

namespace {

// Calling an empty std::function throws, hence the test.
void raise(const std::function<void()>& handler) {
  if (handler) handler();
}

}  // namespace

EventStatus Form::handle(const Event& event) {
  return std::visit([this](const auto& e) { return apply(e); }, event);
}

EventStatus Form::apply(const PointerMoved& e) {
  Control* c = nullptr;
  if (const EventStatus s = target(e.control, c); s != EventStatus::Done) return s;
  auto* image = dynamic_cast<Image*>(c);
  if (image == nullptr) return EventStatus::Done;  // nothing else follows the pointer
  // Stored because Clicked carries no position: an image's onClick can read here where the pointer
  // last was.
  image->pointer = {e.x, e.y};
  if (image->onMouseMove) image->onMouseMove(e.x, e.y);
  return EventStatus::Done;
}

// The state flips before onClick, so the handler of an unchecked box already sees it checked.
// Lists and dials are turned away before focus or handler is touched.
EventStatus Form::apply(const Clicked& e) {
  Control* c = nullptr;
  if (const EventStatus s = target(e.control, c); s != EventStatus::Done) return s;
  switch (c->kind) {
    case ControlKind::CheckBox: {
      auto& box = static_cast<CheckBox&>(*c);
      box.checked = !box.checked;
      break;
    }
    case ControlKind::ToggleButton: {
      auto& toggle = static_cast<ToggleButton&>(*c);
      toggle.down = !toggle.down;
      break;
    }
    case ControlKind::Edit:
    case ControlKind::MaskEdit:  // a click only puts the focus there
    case ControlKind::Button:
    case ControlKind::SpeedButton:
    case ControlKind::Image:
    case ControlKind::Label:
    case ControlKind::GroupBox:
    case ControlKind::Panel:
      break;
    case ControlKind::ComboBox:
    case ControlKind::Dial:
      return EventStatus::WrongKind;
  }
  // A control outside the tab order can be clicked without taking the focus. Moving it before
  // onClick lets the handler send it elsewhere.
  if (c->tabOrder >= 0) focused_ = c;
  raise(c->onClick);
  return EventStatus::Done;
}

// Replaces the whole text and raises no handler. A masked edit whose mask is empty takes the text
// as it is.
EventStatus Form::apply(const TextTyped& e) {
  Control* c = nullptr;
  if (const EventStatus s = target(e.control, c); s != EventStatus::Done) return s;
  if (auto* masked = dynamic_cast<MaskEdit*>(c)) {
    masked->text = masked->mask.empty() ? e.text : masked->mask.type(e.text);
  } else if (c->kind == ControlKind::Edit) {
    c->text = e.text;
  } else {
    return EventStatus::WrongKind;
  }
  focused_ = c;
  return EventStatus::Done;
}

EventStatus Form::apply(const ItemSelected& e) {
  Control* c = nullptr;
  if (const EventStatus s = target(e.control, c); s != EventStatus::Done) return s;
  auto* list = dynamic_cast<ComboBox*>(c);
  if (list == nullptr) return EventStatus::WrongKind;
  // A negative index never reaches select. On refusal the focus stays put and onClick is not
  // raised.
  if (e.index < 0 || !list->select(e.index)) return EventStatus::OutOfRange;
  focused_ = c;
  raise(list->onClick);
  return EventStatus::Done;
}

// Both limits are allowed; a position beyond them is refused, not clamped. Unlike choosing a list
// item, this leaves the focus alone.
EventStatus Form::apply(const DialTurned& e) {
  Control* c = nullptr;
  if (const EventStatus s = target(e.control, c); s != EventStatus::Done) return s;
  auto* dial = dynamic_cast<Dial*>(c);
  if (dial == nullptr) return EventStatus::WrongKind;
  if (e.position < Dial::kMinimum || e.position > Dial::kMaximum) return EventStatus::OutOfRange;
  dial->setPosition(e.position);
  return EventStatus::Done;
}

EventStatus Form::apply(const KeyPressed& e) {
  if (!running_ || closed_) return EventStatus::Closed;
  switch (e.key) {
    case Key::Tab:
      focusNext(false);
      break;
    case Key::BackTab:
      focusNext(true);
      break;
    case Key::Help:
      requestHelp();
      break;
    case Key::Enter: {
      Button* button = defaultButton();
      if (button == nullptr) return EventStatus::NoSuchControl;
      if (!button->usable()) return EventStatus::Disabled;
      raise(button->onClick);
      break;
    }
  }
  return EventStatus::Done;
}

EventStatus Form::apply(const CloseBoxPressed&) {
  // pressCloseBox makes the same test but returns nothing, so the status has to be decided here.
  if (!running_ || closed_) return EventStatus::Closed;
  pressCloseBox();
  return EventStatus::Done;
}

// The strings are literals: callers may keep the pointer and must not free it.
const char* describe(EventStatus status) {
  switch (status) {
    case EventStatus::Done:
      return "done";
    case EventStatus::NoSuchControl:
      return "no such control";
    case EventStatus::Disabled:
      return "the control is disabled";
    case EventStatus::WrongKind:
      return "the control does not take this action";
    case EventStatus::OutOfRange:
      return "value out of range";
    case EventStatus::Closed:
      return "the window is closed";
  }
  return "unknown";
}

}  // namespace zorvanel::toolkit
