// The property-list reader and the "{x,y}" / "{{x,y},{w,h}}" strings atlases hold.
#include "FuzzHarness.h"
#include "engine/render/PropertyList.h"

namespace {
// Nodes deeper than 64 levels are left unread, which bounds the recursion. number() and isTrue()
// are called whatever the node's type.
void walk(const eng::PropertyList& node, int depth) {
    if (depth > 64) return;
    (void)node.number();
    (void)node.isTrue();
    if (node.type == eng::PropertyList::Type::String) {
        (void)eng::PropertyList::parsePoint(node.text);
        (void)eng::PropertyList::parseSize(node.text);
        (void)eng::PropertyList::parseRect(node.text);
    }
    for (const auto& [key, child] : node.dictionary) walk(child, depth + 1);
    for (const auto& child : node.array) walk(child, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    std::string error;
    // Only a parsed tree is walked, but parseRect below gets the raw input too, so it is reached
    // without a valid plist around it.
    if (auto plist = eng::PropertyList::parse(text, &error)) walk(*plist, 0);
    (void)eng::PropertyList::parseRect(text);
    return 0;
}
