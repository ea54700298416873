/*
 * Gives typed access to one companion row of the master data. Each accessor only names a key and a
 * type and leaves storage to the base class, so a setter and its getter meet through the key
 * alone, and a key changed in one of them would separate the two.
 */
#include "data/CharacterMaster.h"

#include "engine/base/AutoreleasePool.h"

CharacterMaster* CharacterMaster::create() { return eng::createWithInit<CharacterMaster>(); }

// The two overloads differ only in the text type they accept and write the same key.
void CharacterMaster::setName(eng::String* value) { setTextForKey(value, "name"); }
void CharacterMaster::setName(const std::string& value) { setTextForKey(value, "name"); }
eng::String* CharacterMaster::getName() const { return textForKey("name"); }
void CharacterMaster::setJaName(eng::String* value) { setTextForKey(value, "jaName"); }
void CharacterMaster::setJaName(const std::string& value) { setTextForKey(value, "jaName"); }
eng::String* CharacterMaster::getJaName() const { return textForKey("jaName"); }
void CharacterMaster::setJewel(int value) { setIntForKey(value, "jewel"); }
int CharacterMaster::getJewel() const { return intForKey("jewel"); }
// This value has a setter but no getter in this class, as do defaultGold and defaultUseNum below.
void CharacterMaster::setSkillVer(int value) { setIntForKey(value, "skillVer"); }
// The first and second points are separate entries; setting one does not touch the other.
void CharacterMaster::setDefaultFirstPoint(int value) { setIntForKey(value, "defaultFirstPoint"); }
int CharacterMaster::getDefaultFirstPoint() const { return intForKey("defaultFirstPoint"); }
void CharacterMaster::setDefaultSecondPoint(int value) { setIntForKey(value, "defaultSecondPoint"); }
int CharacterMaster::getDefaultSecondPoint() const { return intForKey("defaultSecondPoint"); }
void CharacterMaster::setDefaultGold(int value) { setIntForKey(value, "defaultGold"); }
void CharacterMaster::setDefaultUseNum(int value) { setIntForKey(value, "defaultUseNum"); }
void CharacterMaster::setDiscription(eng::String* value) { setTextForKey(value, "discription"); }
void CharacterMaster::setDiscription(const std::string& value) { setTextForKey(value, "discription"); }
eng::String* CharacterMaster::getDiscription() const { return textForKey("discription"); }
// The key here is "jaDiscriptionKey", unlike the "jaDiscription" of ArmMaster, so code that
// reaches the value by key cannot share one name for both entities.
void CharacterMaster::setJaDiscription(eng::String* value) { setTextForKey(value, "jaDiscriptionKey"); }
void CharacterMaster::setJaDiscription(const std::string& value) { setTextForKey(value, "jaDiscriptionKey"); }
eng::String* CharacterMaster::getJaDiscription() const { return textForKey("jaDiscriptionKey"); }
