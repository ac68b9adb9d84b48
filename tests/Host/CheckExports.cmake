# Holds libdaxen's dynamic symbol table to the boundary; run as
#   cmake -DNM=<nm> -DLIBRARY=<libdaxen.so> -P CheckExports.cmake
# Fails when an internal class leaks any symbol of its own (members, vtable, type information)
# or when a part of the public surface is missing.
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${NM} -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE table
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()

# Classes of the internals, some from each layer above the interfaces. A symbol belongs to one
# when its demangled name starts with the class, so standard templates that merely mention it
# in their arguments do not count.
set(internal
    Kelvor::Daxen::FrameStorage
    Kelvor::Daxen::UndoManager
    Kelvor::Daxen::DaxenUndo
    Kelvor::Daxen::MaskUndo
    Kelvor::Daxen::CoreUtil::SaveThreadManager
    Kelvor::Daxen::CoreUtil::EffectApplier
    Kelvor::Daxen::CoreUtil::DaxenBrush
    Kelvor::Daxen::Helpers::ApplyEffectHelper
    Kelvor::Daxen::SettingsPainter)
set(public
    "Kelvor::Daxen::IEffectSettings::CreateEffectSettings"
    "Kelvor::Daxen::ISettingsPainter::CreatePainterSettings"
    "Kelvor::Daxen::GetReflectionContainer()"
    "Kelvor::Daxen::ShapeInfoBase::GetCreators()"
    "typeinfo for Kelvor::Daxen::DaxenException"
    "vtable for Kelvor::Daxen::ShapeInfoBase"
    "Kelvor::Daxen::Settings::PRODUCT_ID"
    "Kelvor::Proc::SettingsEffectFlip::SetHorizontalFlip(bool)"
    "Kelvor::Proc::SettingsEffectCrop::GetWidth() const")

set(problems "")
foreach(class IN LISTS internal)
  string(REGEX MATCHALL "\n[0-9a-f]+ [A-Za-z] (typeinfo for |typeinfo name for |vtable for |)${class}(::|\n)[^\n]*"
         leaks "\n${table}")
  if(leaks)
    list(GET leaks 0 first)
    string(STRIP "${first}" first)
    string(APPEND problems "internal ${class} is exported, e.g. ${first}\n")
  endif()
endforeach()
foreach(symbol IN LISTS public)
  string(FIND "${table}" "${symbol}" at)
  if(at EQUAL -1)
    string(APPEND problems "public ${symbol} is not exported\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "libdaxen's exports break the boundary:\n${problems}")
endif()
