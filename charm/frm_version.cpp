/*
 * Builds the version dialog from fixed specs measured in twips. The constructor prepares the three
 * labels as members, CreateControls attaches them to the native window next to the icon, the OK
 * button and the rule, and DestroyControls detaches them again. The menu's mver command shows the
 * form modally, and OK takes it down through Unload.
 */
#include "charm/frm_version.h"

#include "shapes/pictures/pictures.h"

namespace zumbelo {

namespace {

platform::LabelSpec MakeLabel(std::string name, std::string caption, platform::TwipsRect rect,
                              platform::FontSpec font) {
  platform::LabelSpec label;
  label.name = std::move(name);
  label.caption = std::move(caption);
  label.rect = rect;
  label.font = std::move(font);
  return label;
}

// A Japanese dialog's text face: proportional, so Latin letters keep their natural widths.
platform::FontSpec DialogFont() {
  return {"ＭＳ Ｐゴシック", 9, false, 128};
}

// The right end, 10330, lies far past the dialog's width of 3945, so a rule reaches the edge
// without being measured against it. When `white` is false no colour is set here and defaultColor
// applies.
platform::LineSpec RuleLine(std::string name, float x1, float y, int width, bool white) {
  platform::LineSpec line;
  line.name = std::move(name);
  line.x1 = x1;
  line.y1 = y;
  line.x2 = 10330;
  line.y2 = y;
  line.width = width;
  line.defaultColor = !white;
  if (white) line.color = {255, 255, 255};
  return line;
}

}  // namespace

frm_Version::frm_Version(Scene& scene)
    : Form(scene, "frm_Version"),
      Label3(MakeLabel("Label3", "Zumbelo", {870, 180, 2220, 285}, {"ＭＳ Ｐ明朝", 11.25, true, 128})),
      Label2_1(MakeLabel("Label2(1)", "Version 1.0.0", {1515, 525, 1515, 285},
                         {"Times New Roman", 9.75, true, 0})),
      Label1(MakeLabel("Label1", "Made by the Zumbelo project", {780, 930, 2775, 225}, DialogFont())) {}

platform::WindowSpec frm_Version::Design() const {
  platform::WindowSpec props;
  props.caption = "バージョン情報";
  props.frame = platform::WindowFrame::FixedDialog;
  props.centredOnScreen = true;
  props.design = {0, 0, 3945, 1125};
  props.font = DialogFont();
  props.icon = &ProgramIcon();
  return props;
}

void frm_Version::CreateControls(platform::NativeWindow& window) {
  window.addImage({"Image1", {180, 210, 480, 480}, &ProgramIcon()});
  Label3.Attach(window);
  Label2_1.Attach(window);
  // OK is also the button Escape presses: a dialog with no other way out closes on Escape.
  window.addButton({"Command1", "OK", {3075, 120, 795, 345}, true, true}, [this] { Command1_Click(); });
  // Three lines together draw an etched rule: light, dark, light.
  window.addLine(RuleLine("Line1(2)", -135, 870, 1, true));
  // This line sits 15 twips lower than its two light neighbours, one pixel at 96 DPI.
  window.addLine(RuleLine("Line1(3)", -45, 885, 2, false));
  window.addLine(RuleLine("Line1(4)", -60, 870, 1, true));
  Label1.Attach(window);
}

// Only the labels are members holding an attachment; the other controls were handed to the window.
void frm_Version::DestroyControls() {
  Label3.Detach();
  Label2_1.Detach();
  Label1.Detach();
}

void frm_Version::Command1_Click() {
  Unload();
}

}  // namespace zumbelo
