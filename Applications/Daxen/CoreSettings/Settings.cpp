/*
 * Defines the strings under which application state is stored and found again, so changing a text
 * here leaves entries saved under the old one unfound. The definitions are qualified with their
 * namespace and compile only for names the header already declares; its extern also gives these
 * constants external linkage.
 */
#include "Applications/Daxen/CoreSettings/Settings.h"

namespace Kelvor {
namespace Daxen {

// These strings are built during static initialisation, so a static initialiser in another
// translation unit cannot rely on them being ready.
const std::string Settings::PRODUCT_ID = "ProductID";
const std::string Settings::VERSION_NUMBER = "VersionNumber";
const std::string Settings::FILE = "File";
const std::string Settings::UNDO = "Undo";
const std::string Settings::SESSION = "Session";
// The dot is part of the value.
const std::string Settings::SAVE_PROPERTY_EXTENTION = ".json";

const std::string Settings::FILES = "Files";
const std::string Settings::FULLSCREEN = "Fullscreen";
const std::string Settings::GEOMETRY = "Geometry";
const std::string Settings::HEIGHT = "Height";
const std::string Settings::ID = "ID";
const std::string Settings::ID_LIST = "IdList";
const std::string Settings::MAXIMIZED = "Maximized";
const std::string Settings::OFFSET_X = "OffsetX";
const std::string Settings::OFFSET_Y = "OffsetY";
const std::string Settings::OPEN = "Open";
const std::string Settings::OPEN_BACKGROUND = "OpenBackground";
const std::string Settings::OPEN_COLLAGE = "OpenCollage";
const std::string Settings::OPEN_COPYPASTE = "OpenCopyPaste";
const std::string Settings::OPEN_DIR = "OpenDirectory";
const std::string Settings::OPEN_FILES = "OpenFiles";
const std::string Settings::OPEN_MASK = "OpenMask";
const std::string Settings::PATH = "Path";
const std::string Settings::RECENT_PROJECTS = "RecentProjects";
const std::string Settings::SAVE_MASK = "SaveMask";
const std::string Settings::STATE = "State";
const std::string Settings::VALUE = "Value";
const std::string Settings::WIDTH = "Width";

} // namespace Daxen
} // namespace Kelvor
