# Every third-party package the project links, found in one place.
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread chrono date_time filesystem system stacktrace_basic)
find_package(glog REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
