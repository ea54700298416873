/*
 * Typed access to a present's columns on top of the text dictionary of TarnBaseEntity. Numbers are
 * stored as decimal texts too. The keys double as column names when TarnBaseManager builds its
 * SQL, so they must match PresentManager::kColumns, or a statement built from the entity names a
 * column the table lacks. Getters on an absent key give an empty string or 0.
 */
#include "data/Present.h"

#include "engine/base/AutoreleasePool.h"

Present* Present::create() { return eng::createWithInit<Present>(); }

void Present::setPresentId(eng::String* value) { setTextForKey(value, "presentId"); }
void Present::setPresentId(const std::string& value) { setTextForKey(value, "presentId"); }
eng::String* Present::getPresentId() const { return textForKey("presentId"); }
void Present::setPresentStr(eng::String* value) { setTextForKey(value, "presentStr"); }
void Present::setPresentStr(const std::string& value) { setTextForKey(value, "presentStr"); }
eng::String* Present::getPresentStr() const { return textForKey("presentStr"); }
void Present::setPresentStrJa(eng::String* value) { setTextForKey(value, "presentStrJa"); }
void Present::setPresentStrJa(const std::string& value) { setTextForKey(value, "presentStrJa"); }
eng::String* Present::getPresentStrJa() const { return textForKey("presentStrJa"); }
void Present::setPresentGettableFlag(int value) { setIntForKey(value, "presentGettableFlag"); }
void Present::setPresentNum(int value) { setIntForKey(value, "presentNum"); }
int Present::getPresentNum() const { return intForKey("presentNum"); }
void Present::setPresentType(int value) { setIntForKey(value, "presentType"); }
