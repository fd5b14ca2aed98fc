vantiro_add_test(test_hostile test_hostile.cpp)

# Drives the real program in its own X server; it needs no code of the program's own.
add_executable(test_endtoend test_endtoend.cpp)
target_link_libraries(test_endtoend PRIVATE Qt6::Gui Qt6::Test)
target_compile_definitions(test_endtoend PRIVATE
    VANTIRO_EXE="$<TARGET_FILE:vantiro>"
    VANTIRO_ASSETS="${PROJECT_SOURCE_DIR}/assets")
add_dependencies(test_endtoend vantiro)
add_test(NAME test_endtoend COMMAND test_endtoend)
set_tests_properties(test_endtoend PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 180)
