#pragma once
// Every concrete one-shot effect: the twelve weapon hits and the three lights. Each class fixes
// its picture, frame count, frame delay and, for the weapon hits, the share of its first frame
// that a hit covers.
#include "actors/Effect_Arm_1.h"
#include "actors/Effect_Arm_2.h"
#include "actors/Effect_Arm_3.h"
#include "actors/Effect_Arm_4.h"
#include "actors/Effect_Arm_5.h"
#include "actors/Effect_Arm_6.h"
#include "actors/Effect_Arm_7.h"
#include "actors/Effect_Arm_8.h"
#include "actors/Effect_Arm_9.h"
#include "actors/Effect_Arm_10.h"
#include "actors/Effect_Arm_11.h"
#include "actors/Effect_Arm_12.h"
#include "actors/EffectLight.h"
#include "actors/EffectLightSmall.h"
#include "actors/EffectMagicCircle.h"
