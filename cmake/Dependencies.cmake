# Every third-party package the project links, found in one place.
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread chrono date_time filesystem system stacktrace_basic)
find_package(glog REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs ximgproc alphamat photo)
# Debian's libzip CMake package names tools that are not installed with it; pkg-config is enough.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip>=1.7)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(exiv2 REQUIRED)
# The image codecs the platform layer drives itself (TIFF through libtiff, JPEG decoding through
# libjpeg, PNG chunks with zlib); the tests read saved files back through libpng as well.
find_package(TIFF REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
