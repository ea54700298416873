#pragma once
// A message over whatever screen runs, drawn above everything else in the running scene.
//
// A toast (show) is a short line or two in a dark box near the bottom of the screen: it stays a
// few seconds, fades out and removes itself, and takes no touch and no key, so the screen
// behind goes on being played. A newer toast replaces the one showing.
//
// A panel (showPanel) is a list of lines over a dimmed screen: it stays until a tap anywhere or
// the back key closes it, and while it shows it takes every touch and the back key, so nothing
// behind it can be pressed. A newer panel replaces the one showing.
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace eng {

class LabelBMFont;

class Notice : public Layer {
  public:
    Notice();
    ~Notice() override;

    /// True while any notice exists, shown or not. The running screen is looked up many times a
    /// frame, and while there is none no child of the scene needs testing for being one.
    static bool anyExists() { return alive_ > 0; }

    /// Tags of the toast and of the panel in the running scene (one of each at a time).
    static constexpr int kToastTag = 0x4e4f5431;
    static constexpr int kPanelTag = 0x4e4f5432;
    /// Above every screen, alert and prompt of the scene.
    static constexpr int kZOrder = 1 << 30;
    /// A panel is served before every other touch handler.
    static constexpr int kTouchPriority = -20000;
    /// A toast shows this long at full strength, then fades out over kFadeSeconds.
    static constexpr float kShowSeconds = 3.0f;
    static constexpr float kFadeSeconds = 0.5f;

    /// The bitmap font notices are written in (a file the texture search paths find).
    static void setFont(const std::string& fntFile);
    static const std::string& getFont();

    /// Shows a toast over the running scene. Null when no scene runs or the font is missing
    /// (the text is logged either way).
    static Notice* show(const std::string& text);
    /// Shows a panel of `lines` over the running scene, the first line as its title and `hint`
    /// (say, how to close it) at its foot. Null when no scene runs or the font is missing.
    static Notice* showPanel(const std::vector<std::string>& lines, const std::string& hint);

    /// The toast or the panel showing in the running scene, or null.
    static Notice* currentToast();
    static Notice* currentPanel();

    bool isPanel() const { return panel_; }
    /// The text shown (a panel's lines joined with newlines, without the hint).
    const std::string& getText() const { return text_; }
    /// Removes the notice now.
    void close();

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void keyBackClicked() override;
    void onEnter() override;
    void onExit() override;

  private:
    bool initToast(const std::string& text);
    bool initPanel(const std::vector<std::string>& lines, const std::string& hint);
    LabelBMFont* addText(const std::string& text, float scale, float width);

    static inline int alive_ = 0;  // notices live on the main thread
    bool panel_ = false;
    bool closing_ = false;
    std::string text_;
};

}  // namespace eng
