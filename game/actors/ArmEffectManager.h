#pragma once
// Maps a weapon attack version to its hit animation.
class BaseEffect;

class ArmEffectManager {
public:
    /// A new, autoreleased Effect_Arm_<version> for versions 1 to 12; null for any other.
    static BaseEffect* getArm(int version);
};
