// The CSV master-file reader: any text gives rows of fields.
#include "FuzzHarness.h"
#include "data/CsvReader.h"
#include "engine/base/AutoreleasePool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    CsvReader::parse(text);
    CsvReader::split(text, ",\n");
    eng::AutoreleasePool::current().drain();
    return 0;
}
