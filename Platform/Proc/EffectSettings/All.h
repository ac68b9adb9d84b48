// Every processing settings class of the effects, and the list of those written by hand.
#pragma once

#include "Platform/Proc/EffectSettings/NeuralSettings.h"
#include "Platform/Proc/EffectSettings/SettingsEffectFishEye.h"
#include "Platform/Proc/EffectSettings/SettingsEffectOilPaint.h"
#include "Platform/Proc/EffectSettings/SettingsEffectRetroArtefacts.h"
#include "Platform/Proc/EffectSettings/TableSettings.h"

// The concrete classes outside SettingsTable.def, as X(Class, Compare) with Compare as in the
// table (COMPARED: IsEqualTo applies operator==). Together with the table: every class.
#define DAXEN_HANDWRITTEN_PROC_SETTINGS(X)                                                         \
    X(SettingsEffectDeepAdjuster, COMPARED)                                                        \
    X(SettingsEffectDeepAligner, COMPARED)                                                         \
    X(SettingsEffectDeepColorizer, COMPARED)                                                       \
    X(SettingsEffectDeepDenoiser, COMPARED)                                                        \
    X(SettingsEffectDeepEnhancer, COMPARED)                                                        \
    X(SettingsEffectDeepNeuralProcessor, COMPARED)                                                 \
    X(SettingsEffectDeepRestorer, COMPARED)                                                        \
    X(SettingsEffectDeepRestorerEx, COMPARED)                                                      \
    X(SettingsEffectFishEye, COMPARED)                                                             \
    X(SettingsEffectOilPaint, COMPARED)                                                            \
    X(SettingsEffectRetroArtefacts, COMPARED)
