#pragma once
// The concrete one-shot effects: each fixes its picture, frame count, frame delay and, for the
// weapon hits, the share of the first frame that the hit area covers.
#include "actors/BaseEffect.h"

class Effect_Arm_1 : public BaseEffect {
public:
    Effect_Arm_1() : BaseEffect("Effect_Arm_1", 10, 0.02f, 0.5f, 0.5f) {}
    static Effect_Arm_1* create();
};

class Effect_Arm_2 : public BaseEffect {
public:
    Effect_Arm_2() : BaseEffect("Effect_Arm_2", 10, 0.02f, 0.5f, 0.5f) {}
    static Effect_Arm_2* create();
};

class Effect_Arm_3 : public BaseEffect {
public:
    Effect_Arm_3() : BaseEffect("Effect_Arm_3", 10, 0.04f, 0.6f, 0.8f) {}
    static Effect_Arm_3* create();
};

class Effect_Arm_4 : public BaseEffect {
public:
    Effect_Arm_4() : BaseEffect("Effect_Arm_4", 10, 0.04f, 0.6f, 0.8f) {}
    static Effect_Arm_4* create();
};

class Effect_Arm_5 : public BaseEffect {
public:
    Effect_Arm_5() : BaseEffect("Effect_Arm_5", 7, 0.05f, 0.6f, 0.85f) {}
    static Effect_Arm_5* create();
};

class Effect_Arm_6 : public BaseEffect {
public:
    Effect_Arm_6() : BaseEffect("Effect_Arm_6", 7, 0.05f, 0.6f, 0.85f) {}
    static Effect_Arm_6* create();
};

class Effect_Arm_7 : public BaseEffect {
public:
    Effect_Arm_7() : BaseEffect("Effect_Arm_7", 9, 0.05f, 0.5f, 0.9f) {}
    static Effect_Arm_7* create();
};

class Effect_Arm_8 : public BaseEffect {
public:
    Effect_Arm_8() : BaseEffect("Effect_Arm_8", 9, 0.05f, 0.5f, 0.9f) {}
    static Effect_Arm_8* create();
};

class Effect_Arm_9 : public BaseEffect {
public:
    Effect_Arm_9() : BaseEffect("Effect_Arm_9", 7, 0.05f, 0.8f, 0.8f) {}
    static Effect_Arm_9* create();
};

class Effect_Arm_10 : public BaseEffect {
public:
    Effect_Arm_10() : BaseEffect("Effect_Arm_10", 7, 0.05f, 0.8f, 0.8f) {}
    static Effect_Arm_10* create();
};

class Effect_Arm_11 : public BaseEffect {
public:
    Effect_Arm_11() : BaseEffect("Effect_Arm_11", 8, 0.05f, 1.0f, 0.7f) {}
    static Effect_Arm_11* create();
};

class Effect_Arm_12 : public BaseEffect {
public:
    Effect_Arm_12() : BaseEffect("Effect_Arm_12", 8, 0.05f, 1.0f, 0.7f) {}
    static Effect_Arm_12* create();
};

class EffectLight : public BaseEffect {
public:
    EffectLight() : BaseEffect("light", 10, 0.12f) {}
    static EffectLight* create();
};

class EffectLightSmall : public BaseEffect {
public:
    EffectLightSmall() : BaseEffect("lightSmall", 10, 0.085f) {}
    static EffectLightSmall* create();
};

class EffectMagicCircle : public BaseEffect {
public:
    EffectMagicCircle() : BaseEffect("magicCircle", 11, 0.05f) {}
    static EffectMagicCircle* create();
};
