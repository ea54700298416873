/*
 * Gives typed access to one offer row, whose values are kept under text keys by the base class.
 * The keys equal the column names in AppToAppManager::kColumns, so a renamed column must be
 * changed in both places, and a setter and its getter must use the same key.
 */
#include "data/AppToApp.h"

#include "engine/base/AutoreleasePool.h"

AppToApp* AppToApp::create() { return eng::createWithInit<AppToApp>(); }

void AppToApp::setName(eng::String* value) { setTextForKey(value, "name"); }
void AppToApp::setName(const std::string& value) { setTextForKey(value, "name"); }
eng::String* AppToApp::getName() const { return textForKey("name"); }
void AppToApp::setJaName(eng::String* value) { setTextForKey(value, "jaName"); }
void AppToApp::setJaName(const std::string& value) { setTextForKey(value, "jaName"); }
// The key is "package", whatever the spelling of the method names.
void AppToApp::setPacakgeName(eng::String* value) { setTextForKey(value, "package"); }
void AppToApp::setPacakgeName(const std::string& value) { setTextForKey(value, "package"); }
eng::String* AppToApp::getPacakgeName() const { return textForKey("package"); }
void AppToApp::setAppId(eng::String* value) { setTextForKey(value, "appId"); }
void AppToApp::setAppId(const std::string& value) { setTextForKey(value, "appId"); }
eng::String* AppToApp::getAppId() const { return textForKey("appId"); }
void AppToApp::setPresentNum(int value) { setIntForKey(value, "presentNum"); }
int AppToApp::getPresentNum() const { return intForKey("presentNum"); }
// This flag, like jaName, has a setter in this class but no getter of its own.
void AppToApp::setGettableFlag(int value) { setIntForKey(value, "gettableFlag"); }
