// SettingsPainter: the base of every painting tool's settings (drawing tool name, statistics
// data, core mode and tool id), with the stored form that every tool's form begins with.
#pragma once

#include "Applications/Daxen/CoreSettings/ShapeInfo/ToolsId.h"
#include "Applications/Daxen/CoreSettings/StatisticSettings.h"
#include "Applications/Daxen/Interfaces/ISettingsPainter.h"
#include "Platform/Core/RefCount.h"

#include <string>

namespace Kelvor {
namespace Daxen {

class SettingsPainter : public virtual ISettingsPainter,
                        public virtual ToolsId,
                        public RefCountImpl {
public:
    KELVOR_SP_ALIASES(SettingsPainter);

    // No registry row carries it: a plain SettingsPainter is never created by class id.
    static const std::string CLASS_ID;

    SettingsPainter();
    SettingsPainter(const SettingsPainter&) = default;
    SettingsPainter& operator=(const SettingsPainter&) = default;

    SP<ISettingsPainter> Clone() const override;
    const std::string& GetClassId() const override;

    const std::string& GetDrawingToolName() const override { return m_drawingToolName; }
    void SetDrawingToolName(const std::string& name) override { m_drawingToolName = name; }
    const StatisticSettings& GetStatisticSettings() const override { return m_statisticSettings; }
    void SetStatisticSettings(const StatisticSettings& settings) override;
    const Blender::IBlenderSettingsSetter* GetBlenderSettingsSetter() const override;
    Blender::IBlenderSettingsSetter* GetBlenderSettingsSetter() override;

    // Stored and copied; nothing in the engine interprets it, and only reading sets it.
    const std::string& GetCoreMode() const { return m_coreMode; }

    // The keys of the class chain, nearest SettingsPainter first. The statistics data is not
    // stored.
    void Serialize(SP<Quessa::ISerializer> serializer) const final;
    // Reads the keys of the class chain into a clone and takes the clone's values only when
    // every key was read, so a refused value leaves the object as it was. Missing keys keep
    // their values, except the core mode, which a record without it leaves empty.
    void Deserialize(SP<const Quessa::ISerializer> serializer) final;

protected:
    ~SettingsPainter() override;

    // Each class with stored fields overrides both, calls its base's first and then handles
    // its own keys.
    virtual void WriteKeys(const SP<Quessa::ISerializer>& serializer) const;
    virtual void ReadKeys(const SP<const Quessa::ISerializer>& serializer);
    // *this = source, as the most-derived class; source is an object of that class.
    virtual void AssignFrom(const SettingsPainter& source);

private:
    std::string m_drawingToolName;
    StatisticSettings m_statisticSettings;
    std::string m_coreMode;
};

} // namespace Daxen
} // namespace Kelvor

// The identity, copy and creation that every registered settings class declares: its CLASS_ID,
// the creator of its registry row (a default object with tool id NONE), and the overrides that
// keep Clone and reading to the most-derived class. Copies are declared so that no class of
// the virtual tree gets an implicit move, which would assign shared bases more than once.
#define DAXEN_SETTINGS_PAINTER_CLASS(Class)                                                        \
public:                                                                                            \
    Class(const Class&) = default;                                                                 \
    Class& operator=(const Class&) = default;                                                      \
    static const std::string CLASS_ID;                                                             \
    static ::Kelvor::SP<::Kelvor::Daxen::ISettingsPainter> CreateBase();                           \
    const std::string& GetClassId() const override;                                                \
    ::Kelvor::SP<::Kelvor::Daxen::ISettingsPainter> Clone() const override;                        \
                                                                                                   \
protected:                                                                                         \
    void AssignFrom(const ::Kelvor::Daxen::SettingsPainter& source) override;                      \
                                                                                                   \
public:

// Their definitions, with the stored class id, in the class's source file.
#define DAXEN_SETTINGS_PAINTER_CLASS_DEFINITIONS(Class, classId)                                   \
    const std::string Class::CLASS_ID = classId;                                                   \
    ::Kelvor::SP<::Kelvor::Daxen::ISettingsPainter> Class::CreateBase()                            \
    {                                                                                              \
        return ::Kelvor::MakeSP<Class>();                                                          \
    }                                                                                              \
    const std::string& Class::GetClassId() const                                                   \
    {                                                                                              \
        return CLASS_ID;                                                                           \
    }                                                                                              \
    ::Kelvor::SP<::Kelvor::Daxen::ISettingsPainter> Class::Clone() const                           \
    {                                                                                              \
        return ::Kelvor::MakeSP<Class>(*this);                                                     \
    }                                                                                              \
    void Class::AssignFrom(const ::Kelvor::Daxen::SettingsPainter& source)                         \
    {                                                                                              \
        *this = dynamic_cast<const Class&>(source);                                                \
    }
