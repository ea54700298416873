// The --script reader: any text parses into events and errors; playback stays bounded.
#include "FuzzHarness.h"
#include "desktop/app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using embervale::desktop::InputEvent;
    using embervale::desktop::InputScript;
    InputScript script = InputScript::parse(fuzz::text(data, size), 1.0 / 60.0, 40);
    // Two seconds of playback: gestures are made as they play, so this stays small.
    size_t events = 0;
    script.playUntil(2.0, [&events](const InputEvent&) { ++events; });
    (void)script.endTime();
    return 0;
}
