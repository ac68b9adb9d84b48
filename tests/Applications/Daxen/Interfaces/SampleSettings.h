// Test-only settings classes for the reflection tests: one property of every supported value
// type, and a small hierarchy with a virtual base for AddBase.
#pragma once

#include "Applications/Daxen/Interfaces/Reflection.h"
#include "Platform/Proc/Color.h"
#include "Platform/Proc/PixFmt.h"
#include "Platform/Proc/Settings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

namespace ReflectionTesting {

using Kelvor::Daxen::Reflection::MetaClass;
namespace Proc = Kelvor::Proc;

enum class SampleCode : std::uint32_t { Zero = 0, Two = 2, Three = 3 };

template <class P>
class TestSettings : public Proc::Settings {
public:
    const std::string& GetClassId() const override { return P::CLASS_ID; }
    std::unique_ptr<Proc::Settings> Clone() const override
    {
        return std::make_unique<P>(static_cast<const P&>(*this));
    }
};

class SampleSettings : public TestSettings<SampleSettings> {
public:
    inline static const std::string CLASS_ID = "TestReflectionSample";

    // Every field differs from its counterpart in Alternate(), so a write that does nothing
    // shows on one of the two.
    bool flag = false;
    unsigned char byte = 9;
    int count = 99;
    unsigned int size = 99;
    long long total = 99;
    double ratio = 9.5;
    SampleCode code = SampleCode::Three;
    Kelvor::PixFmt format = Kelvor::PIX_FMT_RGB24;
    std::string text = "text";
    std::string label = "label";
    Proc::Color tint = Proc::Color(1, 2, 3, 4);

    static SampleSettings Alternate()
    {
        SampleSettings settings;
        settings.flag = true;
        settings.byte = 200;
        settings.count = -77;
        settings.size = 4000000000u;
        settings.total = -99;
        settings.ratio = -123.25;
        settings.code = SampleCode::Zero;
        settings.format = Kelvor::PIX_FMT_BGRA;
        settings.text = "other";
        settings.label = "other label";
        settings.tint = Proc::Color(250, 240, 230, 220);
        return settings;
    }

    auto Fields() const
    {
        return std::make_tuple(flag, byte, count, size, total, ratio, code, format, text, label,
                               tint.rgba());
    }
    bool operator==(const SampleSettings& other) const { return Fields() == other.Fields(); }

    void SetFlag(bool value) { flag = value; }
    bool GetFlag() const { return flag; }
    void SetByte(unsigned char value) { byte = value; }
    unsigned char GetByte() const { return byte; }
    void SetCount(int value) { count = value; }
    int GetCount() const { return count; }
    void SetSize(unsigned int value) { size = value; }
    unsigned int GetSize() const { return size; }
    void SetTotal(long long value) { total = value; }
    long long GetTotal() const { return total; }
    void SetRatio(double value) { ratio = value; }
    double GetRatio() const { return ratio; }
    void SetCode(SampleCode value) { code = value; }
    SampleCode GetCode() const { return code; }
    void SetFormat(Kelvor::PixFmt value) { format = value; }
    Kelvor::PixFmt GetFormat() const { return format; }
    // A text getter by value and one by reference: both pair with a setter by reference.
    void SetText(const std::string& value) { text = value; }
    std::string GetText() const { return text; }
    void SetLabel(const std::string& value) { label = value; }
    const std::string& GetLabel() const { return label; }
    void SetTint(const Proc::Color& value) { tint = value; }
    const Proc::Color& GetTint() const { return tint; }
};

// Registration order on purpose differs from the byte order of the names.
inline void FillSample(MetaClass<SampleSettings>& meta)
{
    using S = SampleSettings;
    meta.Add("Tint", &S::SetTint, &S::GetTint)
        ->Add("Text", &S::SetText, &S::GetText)
        ->Add("Label", &S::SetLabel, &S::GetLabel)
        ->Add("Flag", &S::SetFlag, &S::GetFlag)
        ->Add("Byte", &S::SetByte, &S::GetByte)
        ->Add("Count", &S::SetCount, &S::GetCount)
        ->Add("Size", &S::SetSize, &S::GetSize)
        ->Add("Total", &S::SetTotal, &S::GetTotal)
        ->Add("Ratio", &S::SetRatio, &S::GetRatio)
        ->Add("Code", &S::SetCode, &S::GetCode)
        ->Add("Format", &S::SetFormat, &S::GetFormat);
}

// A settings class of another kind, for the casts that must fail.
class OtherSettings : public TestSettings<OtherSettings> {
public:
    inline static const std::string CLASS_ID = "TestReflectionOther";
    int count = 5;
};

// The shape of the neural settings: a base with a text, a virtual derivation adding numbers.
class NeuralBase : public Proc::Settings {
public:
    void SetModelPath(const std::string& value) { modelPath = value; }
    const std::string& GetModelPath() const { return modelPath; }
    std::string modelPath;
};

class ProcessorBase : public virtual NeuralBase {
public:
    void SetOverlapX(int value) { overlapX = value; }
    int GetOverlapX() const { return overlapX; }
    int overlapX = 0;
};

class RestorerSettings : public ProcessorBase {
public:
    inline static const std::string CLASS_ID = "TestReflectionRestorer";
    const std::string& GetClassId() const override { return CLASS_ID; }
    std::unique_ptr<Proc::Settings> Clone() const override
    {
        return std::make_unique<RestorerSettings>(*this);
    }
};

} // namespace ReflectionTesting
