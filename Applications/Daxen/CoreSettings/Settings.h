// Keys of the application state: those the engine writes into its session file and project
// archive, and those the host keeps for its own window and file state.
#pragma once

#include "Applications/Daxen/Foundation/Export.h"

#include <string>

namespace Kelvor {
namespace Daxen {
namespace Settings {

// Key of the product id in the session tree.
extern DAXEN_EXPORT const std::string PRODUCT_ID;
// Key of the program version in the session tree.
extern DAXEN_EXPORT const std::string VERSION_NUMBER;
// Key of the image file path in the session tree.
extern DAXEN_EXPORT const std::string FILE;
// Key of the history section in the session tree.
extern DAXEN_EXPORT const std::string UNDO;
// Name of the archive entry that holds the session tree in a project archive.
extern DAXEN_EXPORT const std::string SESSION;
// Ending of the session file name.
extern DAXEN_EXPORT const std::string SAVE_PROPERTY_EXTENTION;

// Keys kept for the host; the engine does not read them.
extern DAXEN_EXPORT const std::string FILES;
extern DAXEN_EXPORT const std::string FULLSCREEN;
extern DAXEN_EXPORT const std::string GEOMETRY;
extern DAXEN_EXPORT const std::string HEIGHT;
extern DAXEN_EXPORT const std::string ID;
extern DAXEN_EXPORT const std::string ID_LIST;
extern DAXEN_EXPORT const std::string MAXIMIZED;
extern DAXEN_EXPORT const std::string OFFSET_X;
extern DAXEN_EXPORT const std::string OFFSET_Y;
extern DAXEN_EXPORT const std::string OPEN;
extern DAXEN_EXPORT const std::string OPEN_BACKGROUND;
extern DAXEN_EXPORT const std::string OPEN_COLLAGE;
extern DAXEN_EXPORT const std::string OPEN_COPYPASTE;
extern DAXEN_EXPORT const std::string OPEN_DIR;
extern DAXEN_EXPORT const std::string OPEN_FILES;
extern DAXEN_EXPORT const std::string OPEN_MASK;
extern DAXEN_EXPORT const std::string PATH;
extern DAXEN_EXPORT const std::string RECENT_PROJECTS;
extern DAXEN_EXPORT const std::string SAVE_MASK;
extern DAXEN_EXPORT const std::string STATE;
extern DAXEN_EXPORT const std::string VALUE;
extern DAXEN_EXPORT const std::string WIDTH;

} // namespace Settings
} // namespace Daxen
} // namespace Kelvor
