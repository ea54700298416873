/*
 * Turns a weapon's attack version into a fresh hit animation; ArmEffect builds one in init() to
 * read its hit size and another for each effectIn() call.
 */
#include "actors/ArmEffectManager.h"

#include "actors/SpriteEffects.h"

BaseEffect* ArmEffectManager::getArm(int version) {
    switch (version) {
        case 1: return Effect_Arm_1::create();
        case 2: return Effect_Arm_2::create();
        case 3: return Effect_Arm_3::create();
        case 4: return Effect_Arm_4::create();
        case 5: return Effect_Arm_5::create();
        case 6: return Effect_Arm_6::create();
        case 7: return Effect_Arm_7::create();
        case 8: return Effect_Arm_8::create();
        case 9: return Effect_Arm_9::create();
        case 10: return Effect_Arm_10::create();
        case 11: return Effect_Arm_11::create();
        case 12: return Effect_Arm_12::create();
        // Null makes ArmEffect::init() refuse the weapon and effectIn() show nothing.
        default: return nullptr;
    }
}
