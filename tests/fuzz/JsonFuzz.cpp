// The engine's JSON reader: any bytes parse or give an empty reader; every getter is safe.
#include "FuzzHarness.h"
#include "engine/net/JsonReader.h"

namespace {
void walk(const eng::JsonReader& node, int depth) {
    if (depth > 300) return;
    (void)node.asInt64();
    (void)node.asDouble();
    (void)node.asString();
    (void)node.getString("content");
    for (size_t i = 0; i < node.size() && i < 64; ++i) {
        (void)node.keyAt(i);
        walk(node.at(i), depth + 1);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const eng::JsonReader root =
        eng::JsonReader::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    walk(root, 0);
    (void)root.dump();
    return 0;
}
