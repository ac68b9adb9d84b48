// The settings of the neural-network effects: a model path, and for the extended restorer the
// overlap of neighbouring tiles and a crop rectangle. Every class compares by its model path
// alone, so overlaps, crops and the enhancer's limits take no part in equality.
#pragma once

#include "Platform/Proc/CropInfo.h"
#include "Platform/Proc/Settings.h"

#include <string>

namespace Kelvor {
namespace Proc {

class BaseSettingsNeural : public Settings {
public:
    void SetModelPath(const std::string& modelPath) { m_modelPath = modelPath; }
    const std::string& GetModelPath() const { return m_modelPath; }

protected:
    BaseSettingsNeural() = default;
    BaseSettingsNeural(const BaseSettingsNeural&) = default;
    BaseSettingsNeural& operator=(const BaseSettingsNeural&) = default;

private:
    std::string m_modelPath;
};

// Reached from Proc::Settings only by a full dynamic cast, since the neural base is virtual.
class BaseSettingsEffectDeepNeuralProcessor : public virtual BaseSettingsNeural {
public:
    void SetOverlapX(int overlapX) { m_overlapX = overlapX; }
    int GetOverlapX() const { return m_overlapX; }
    void SetOverlapY(int overlapY) { m_overlapY = overlapY; }
    int GetOverlapY() const { return m_overlapY; }
    void SetCropRect(const CropInfo& cropRect) { m_cropRect = cropRect; }
    const CropInfo& GetCropRect() const { return m_cropRect; }

protected:
    BaseSettingsEffectDeepNeuralProcessor() = default;
    BaseSettingsEffectDeepNeuralProcessor(const BaseSettingsEffectDeepNeuralProcessor&) = default;
    BaseSettingsEffectDeepNeuralProcessor&
    operator=(const BaseSettingsEffectDeepNeuralProcessor&) = default;

private:
    int m_overlapX = 0;
    int m_overlapY = 0;
    CropInfo m_cropRect;
};

// The common overrides of a neural settings class P over its base.
template <class P, class Base>
class NeuralSettingsT : public SettingsT<P, Base> {
public:
    bool operator==(const P& other) const { return this->GetModelPath() == other.GetModelPath(); }
    bool operator!=(const P& other) const { return !(*this == other); }
};

class SettingsEffectDeepAdjuster
    : public NeuralSettingsT<SettingsEffectDeepAdjuster, BaseSettingsNeural> {
public:
    static const std::string CLASS_ID;
};

class SettingsEffectDeepAligner
    : public NeuralSettingsT<SettingsEffectDeepAligner, BaseSettingsNeural> {
public:
    static const std::string CLASS_ID;
};

class SettingsEffectDeepColorizer
    : public NeuralSettingsT<SettingsEffectDeepColorizer, BaseSettingsNeural> {
public:
    static const std::string CLASS_ID;
};

class SettingsEffectDeepRestorer
    : public NeuralSettingsT<SettingsEffectDeepRestorer, BaseSettingsNeural> {
public:
    static const std::string CLASS_ID;
};

// The processor of the denoiser and the enhancer; it has no overlaps, unlike
// BaseSettingsEffectDeepNeuralProcessor.
class SettingsEffectDeepNeuralProcessor
    : public NeuralSettingsT<SettingsEffectDeepNeuralProcessor, BaseSettingsNeural> {
public:
    static const std::string CLASS_ID;
};

class SettingsEffectDeepDenoiser
    : public NeuralSettingsT<SettingsEffectDeepDenoiser, SettingsEffectDeepNeuralProcessor> {
public:
    static const std::string CLASS_ID;
};

class SettingsEffectDeepEnhancer
    : public NeuralSettingsT<SettingsEffectDeepEnhancer, SettingsEffectDeepNeuralProcessor> {
public:
    static const std::string CLASS_ID;

    void SetScale(int scale) { m_scale = scale; }
    int GetScale() const { return m_scale; }
    void SetMaxWidth(int maxWidth) { m_maxWidth = maxWidth; }
    int GetMaxWidth() const { return m_maxWidth; }
    void SetMaxHeight(int maxHeight) { m_maxHeight = maxHeight; }
    int GetMaxHeight() const { return m_maxHeight; }

private:
    int m_scale = 3;
    int m_maxWidth = 3072;
    int m_maxHeight = 3072;
};

class SettingsEffectDeepRestorerEx
    : public NeuralSettingsT<SettingsEffectDeepRestorerEx, BaseSettingsEffectDeepNeuralProcessor> {
public:
    static const std::string CLASS_ID;
};

} // namespace Proc
} // namespace Kelvor
