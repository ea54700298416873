// The language-file reader: any text gives entries; bad lines are reported, never kept.
#include "FuzzHarness.h"
#include "data/LocalizedString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<LocalizedLineProblem> problems;
    const auto entries = parseLocalizedEntries(fuzz::text(data, size), &problems);
    (void)entries;
    return 0;
}
