vantiro_add_test(test_startup test_startup.cpp)
vantiro_add_test(test_panel test_panel.cpp)
