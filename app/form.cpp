#include "app/form.h"

#include "app/scene.h"

namespace zumbelo {

Form::Form(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

// The kind's controls went with the derived part of the object already: only the window is left. (A
// virtual call from here would reach this class's versions, not the kind's.)
Form::~Form() {
  window_.reset();
}

platform::Platform& Form::platform() const {
  return scene_.platform();
}

void Form::LoadWindow() {
  if (window_) return;
  platform::WindowSpec props = Design();
  props.name = name_;
  rect_ = props.design;
  window_ = platform().createWindow(props, *this);
  CreateControls(*window_);
  CurrentX = 0;
  CurrentY = 0;
  Load();
}

platform::NativeWindow& Form::window() {
  LoadWindow();
  return *window_;
}

void Form::Unload() {
  if (!window_) return;
  QueryUnload();
  if (!window_) return;  // the handler unloaded it already
  if (modalDepth_ > 0) {
    // The modal loop is still on the stack: end it, and let ShowModal destroy the window on return.
    unloadWhenModalEnds_ = true;
    window_->endModal();
    return;
  }
  destroyWindow();
}

void Form::destroyWindow() {
  if (!window_) return;
  DestroyControls();
  window_.reset();
}

float Form::Left() {
  LoadWindow();
  return rect_.left;
}
float Form::Top() {
  LoadWindow();
  return rect_.top;
}
float Form::Width() {
  LoadWindow();
  return rect_.width;
}
float Form::Height() {
  LoadWindow();
  return rect_.height;
}
float Form::ScaleWidth() {
  return window().innerWidth();
}

void Form::SetLeft(float v) {
  Move(v, Top(), Width(), Height());
}
void Form::SetTop(float v) {
  Move(Left(), v, Width(), Height());
}
void Form::SetWidth(float v) {
  Move(Left(), Top(), v, Height());
}
void Form::SetHeight(float v) {
  Move(Left(), Top(), Width(), v);
}
void Form::Move(float left, float top) {
  Move(left, top, Width(), Height());
}

void Form::Move(float left, float top, float width, float height) {
  window();
  rect_ = {left, top, width, height};
  pushGeometry();
}

void Form::pushGeometry() {
  window_->setGeometry(rect_);
}

bool Form::Visible() {
  return window().isVisible();
}
void Form::Show() {
  window().show();
}
void Form::Hide() {
  window().hide();
}

void Form::ShowModal() {
  platform::NativeWindow& w = window();
  ++modalDepth_;
  w.showModal();
  --modalDepth_;
  if (modalDepth_ == 0 && unloadWhenModalEnds_) {
    unloadWhenModalEnds_ = false;
    destroyWindow();
  }
}

platform::NativeHandle Form::hWnd() {
  return window().handle();
}

void Form::SetPicture(const platform::Picture& picture) {
  window().setPicture(picture);
}
void Form::SetBackColor(platform::Rgb color) {
  window().setBackColor(color);
}

void Form::SetAutoRedraw(bool on) {
  window().setAutoRedraw(on);
}

void Form::Cls() {
  window().clearDrawing();
  CurrentX = 0;
  CurrentY = 0;
}

float Form::TextWidth(std::string_view text) {
  return window().textWidth(text);
}
float Form::TextHeight(std::string_view text) {
  return window().textHeight(text);
}

void Form::Print(std::string_view text) {
  platform::NativeWindow& w = window();
  w.print(CurrentX, CurrentY, text);
  // The text position moves to the start of the next line, as after any print.
  CurrentX = 0;
  CurrentY = CurrentY + w.textHeight(text);
}

void Form::Announce(std::string_view text) {
  window().announce(text);
}

void Form::onDefaultAction() {
  DefaultAction();
}

void Form::onMouseDown(std::int16_t button) {
  MouseDown(button);
}

void Form::onCloseRequest() {
  CloseRequested();
}

void Form::onMovedBySystem(int dxPixels, int dyPixels) {
  if (!window_) return;
  rect_.left = static_cast<float>(rect_.left + dxPixels * static_cast<double>(platform().twipsPerPixelX()));
  rect_.top = static_cast<float>(rect_.top + dyPixels * static_cast<double>(platform().twipsPerPixelY()));
}

}  // namespace zumbelo
