/*
 * Ties SDL text input to the edit box being edited. The installed handler switches text input on
 * when a box starts editing and off when it gets null. routeTextInputEvent then looks up the
 * editing box for each event and returns true for those it used. With no box it uses nothing, so
 * the caller can treat the event as usual.
 */
#include "desktop/app/TextInputRouter.h"

#include <SDL.h>

#include "engine/ui/EditBox.h"

namespace embervale::desktop {

void installTextInputRouter() {
    eng::EditBox::setKeyboardHandler([](eng::EditBox* editing) {
        if (editing) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    });
}

void uninstallTextInputRouter() {
    // The handler goes first, so a box that ends its editing later can no longer call into SDL.
    eng::EditBox::setKeyboardHandler(nullptr);
    SDL_StopTextInput();
}

bool routeTextInputEvent(const SDL_Event& event) {
    eng::EditBox* box = eng::EditBox::getEditingBox();
    if (!box) {
        // SDL switches text input on when its video starts; keep it off while nobody types.
        if (SDL_IsTextInputActive()) SDL_StopTextInput();
        return false;
    }
    switch (event.type) {
        case SDL_TEXTINPUT:
            box->insertText(event.text.text);
            return true;
        case SDL_TEXTEDITING:  // an IME composing: the result comes as SDL_TEXTINPUT
            return true;
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    box->deleteBackward();
                    return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    box->returnKey();
                    return true;
                case SDLK_ESCAPE:
                    box->endEditing();
                    return true;
                case SDLK_v:
                    // A plain v is left alone here because its letter arrives separately as
                    // SDL_TEXTINPUT; typing it here too would double it.
                    if ((event.key.keysym.mod & KMOD_CTRL) == 0) return false;
                    if (char* text = SDL_GetClipboardText()) {
                        box->insertText(text);
                        // SDL hands over ownership of the clipboard text, so it is freed once the
                        // box has taken it.
                        SDL_free(text);
                    }
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace embervale::desktop
