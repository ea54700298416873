/*
 * Saves the outputs of the generator's parts. Each path is recorded in `written` even when saving
 * fails; a failure sets `ok` to false and nothing here resets it.
 */
#include "Generator.h"

namespace assetgen {

void Context::picture(const std::string& name, const Image& img) {
    if (!img.savePng(hdDir + "/" + name)) ok = false;
    written.push_back("HD/" + name);
}

void Context::atlas(Atlas& a) {
    if (!a.write(hdDir)) ok = false;
    written.push_back("HD/" + a.plistName());
    written.push_back("HD/" + a.pageName());
}

void Context::file(const std::string& relative, const std::string& bytes) {
    if (!writeFile(assetDir + "/" + relative, bytes)) ok = false;
    written.push_back(relative);
}

}  // namespace assetgen
