// A window kind of the scene: a top-level window with its controls, its event handlers and its public
// fields. A form is loaded on the first use of a window property and unloaded on request; loading
// creates the native window hidden and runs the kind's Load handler once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zumbelo {

class Scene;

class Form : private platform::WindowEvents {
 public:
  Form(Scene& scene, std::string name);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }
  bool IsLoaded() const { return window_ != nullptr; }

  // The Load statement: loads the window if it is not loaded yet.
  void LoadWindow();
  // The Unload statement: asks the window to close (QueryUnload) and destroys it. Unloading a window
  // that is not loaded does nothing.
  void Unload();

  // Position and size in twips, single precision. Every access loads the window.
  float Left();
  float Top();
  float Width();
  float Height();
  float ScaleWidth();  // inner width
  void SetLeft(float v);
  void SetTop(float v);
  void SetWidth(float v);
  void SetHeight(float v);
  void Move(float left, float top);
  void Move(float left, float top, float width, float height);

  bool Visible();
  void Show();
  void Hide();
  // Shows the window as a modal dialog with no owner; returns when it is unloaded.
  void ShowModal();

  platform::NativeHandle hWnd();

  void SetPicture(const platform::Picture& picture);
  void SetBackColor(platform::Rgb color);

  // Run-time drawing at the text position (CurrentX, CurrentY), in the window's font.
  void SetAutoRedraw(bool on);
  void Cls();
  float TextWidth(std::string_view text);
  float TextHeight(std::string_view text);
  void Print(std::string_view text);
  float CurrentX = 0;
  float CurrentY = 0;

  // Tells assistive technology what the window, showing, now says (a notification window's).
  void Announce(std::string_view text);

 protected:
  Scene& scene() const { return scene_; }
  platform::Platform& platform() const;
  // The loaded native window; loads it first.
  platform::NativeWindow& window();

  // The kind's fixed properties.
  virtual platform::WindowSpec Design() const = 0;
  // Creates the kind's controls on a freshly created window, before its Load handler.
  virtual void CreateControls(platform::NativeWindow&) {}
  // Drops the controls' native parts before the window goes.
  virtual void DestroyControls() {}

  // Event handlers.
  virtual void Load() {}
  virtual void QueryUnload() {}
  virtual void MouseDown(std::int16_t /*button*/) {}
  // The user or the desktop asks this window to close; most windows simply unload.
  virtual void CloseRequested() { Unload(); }
  // Assistive technology presses the window (an accessible push button's default action).
  virtual void DefaultAction() {}

 private:
  void onMouseDown(std::int16_t button) override;
  void onCloseRequest() override;
  void onMovedBySystem(int dxPixels, int dyPixels) override;
  void onDefaultAction() override;
  void pushGeometry();
  void destroyWindow();

  Scene& scene_;
  std::string name_;
  std::unique_ptr<platform::NativeWindow> window_;
  platform::TwipsRect rect_;
  int modalDepth_ = 0;
  bool unloadWhenModalEnds_ = false;
};

}  // namespace zumbelo
