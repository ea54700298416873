// SDL_mixer's functions as the audio engine calls them, opening the library on first use: a
// headless run plays through the silent mixer and never loads it.
#include <SDL_mixer.h>

#include "engine/base/LazyLibrary.h"

// Passes one mixer function's return type, name, parameter list and argument names on to
// ENG_LAZY_FORWARD, with kMixer as the library. Both lists need their own parentheses, or their
// commas would split them into extra macro arguments.
#define FORWARD(ret, name, params, args) \
    ENG_LAZY_FORWARD(::eng::lazy::kMixer, ret, name, params, args)

// Each entry gives the parameters twice, with types for the signature and as bare names for the
// call, in the same order. Signatures have to agree with the declarations in SDL_mixer.h, included
// above. A mixer function without an entry here isn't forwarded.
FORWARD(int, Mix_Init, (int flags), (flags))
FORWARD(void, Mix_Quit, (void), ())
FORWARD(int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
        (frequency, format, channels, chunksize))
FORWARD(void, Mix_CloseAudio, (void), ())
FORWARD(int, Mix_AllocateChannels, (int numchans), (numchans))
FORWARD(Mix_Chunk*, Mix_LoadWAV, (const char* file), (file))
FORWARD(Mix_Music*, Mix_LoadMUS, (const char* file), (file))
FORWARD(void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
FORWARD(void, Mix_FreeMusic, (Mix_Music * music), (music))
FORWARD(int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops))
FORWARD(int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops))
FORWARD(int, Mix_Volume, (int channel, int volume), (channel, volume))
FORWARD(int, Mix_VolumeMusic, (int volume), (volume))
FORWARD(int, Mix_HaltChannel, (int channel), (channel))
FORWARD(int, Mix_HaltMusic, (void), ())
FORWARD(void, Mix_PauseMusic, (void), ())
FORWARD(void, Mix_ResumeMusic, (void), ())
FORWARD(int, Mix_Playing, (int channel), (channel))
FORWARD(int, Mix_PlayingMusic, (void), ())
FORWARD(Mix_Chunk*, Mix_GetChunk, (int channel), (channel))
FORWARD(double, Mix_MusicDuration, (Mix_Music * music), (music))
