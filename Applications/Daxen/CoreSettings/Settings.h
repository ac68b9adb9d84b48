// Keys of the application state: those the engine writes into its session file and project
// archive, and those the host keeps for its own window and file state.
#pragma once

#include <string>

namespace Kelvor {
namespace Daxen {
namespace Settings {

// Key of the product id in the session tree.
extern const std::string PRODUCT_ID;
// Key of the program version in the session tree.
extern const std::string VERSION_NUMBER;
// Key of the image file path in the session tree.
extern const std::string FILE;
// Key of the history section in the session tree.
extern const std::string UNDO;
// Name of the archive entry that holds the session tree in a project archive.
extern const std::string SESSION;
// Ending of the session file name.
extern const std::string SAVE_PROPERTY_EXTENTION;

// Keys kept for the host; the engine does not read them.
extern const std::string FILES;
extern const std::string FULLSCREEN;
extern const std::string GEOMETRY;
extern const std::string HEIGHT;
extern const std::string ID;
extern const std::string ID_LIST;
extern const std::string MAXIMIZED;
extern const std::string OFFSET_X;
extern const std::string OFFSET_Y;
extern const std::string OPEN;
extern const std::string OPEN_BACKGROUND;
extern const std::string OPEN_COLLAGE;
extern const std::string OPEN_COPYPASTE;
extern const std::string OPEN_DIR;
extern const std::string OPEN_FILES;
extern const std::string OPEN_MASK;
extern const std::string PATH;
extern const std::string RECENT_PROJECTS;
extern const std::string SAVE_MASK;
extern const std::string STATE;
extern const std::string VALUE;
extern const std::string WIDTH;

} // namespace Settings
} // namespace Daxen
} // namespace Kelvor
