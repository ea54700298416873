#pragma once
// Feeds the desktop keyboard to the edit box that has the keyboard: SDL text input events become
// typed text, Backspace deletes, Enter is the return key, Escape puts the keyboard away, Ctrl+V
// pastes. Text input is switched on only while an edit box is editing, so the keys mean nothing to
// SDL's IME otherwise.
union SDL_Event;

namespace embervale::desktop {

/// Connects edit boxes to SDL's text input: it is switched on while a box edits, off otherwise.
void installTextInputRouter();
/// Disconnects (before the window goes).
void uninstallTextInputRouter();

/// Hands one SDL event to the editing box. True when the event was used up, so the window host
/// must not treat it otherwise (Escape is then not the back key).
bool routeTextInputEvent(const SDL_Event& event);

}  // namespace embervale::desktop
