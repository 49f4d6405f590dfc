# The renderer is checked through the real executable under Xvfb: its screenshot of the gallery
# scene must show the marked colours in their places. No test links the renderer itself.
add_executable(render_screenshot_check ${CMAKE_CURRENT_LIST_DIR}/ScreenshotCheck.cpp)
target_include_directories(render_screenshot_check SYSTEM PRIVATE /usr/include/stb)
target_link_libraries(render_screenshot_check PRIVATE stb)
bonecall_configure_target(render_screenshot_check)

add_test(NAME render_gallery_screenshot
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_gallery.sh $<TARGET_FILE:bonecall> $<TARGET_FILE:render_screenshot_check>)
set_tests_properties(render_gallery_screenshot PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
# The same picture through an OpenGL ES 3.0 context (what phones have), and at the low quality.
add_test(NAME render_gallery_screenshot_gles
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_gallery.sh $<TARGET_FILE:bonecall> $<TARGET_FILE:render_screenshot_check> --gles)
add_test(NAME render_gallery_screenshot_low
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_gallery.sh $<TARGET_FILE:bonecall> $<TARGET_FILE:render_screenshot_check> --quality low)
# The low quality's outlines come from a second colour target: through OpenGL ES 3.0 as well.
add_test(NAME render_gallery_screenshot_gles_low
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_gallery.sh $<TARGET_FILE:bonecall> $<TARGET_FILE:render_screenshot_check> --gles --quality low)
set_tests_properties(render_gallery_screenshot_gles render_gallery_screenshot_low render_gallery_screenshot_gles_low
                     PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
# The low quality's outlines in a crowd, in the enemies' colour (the fight has two).
add_test(NAME render_horde_outlines_low
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_horde_outlines.sh $<TARGET_FILE:bonecall> $<TARGET_FILE:render_screenshot_check> --quality low)
add_test(NAME render_horde_outlines_gles_low
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_horde_outlines.sh $<TARGET_FILE:bonecall> $<TARGET_FILE:render_screenshot_check> --gles --quality low)
set_tests_properties(render_horde_outlines_low render_horde_outlines_gles_low PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

add_test(NAME render_no_display
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_no_display.sh $<TARGET_FILE:bonecall>)
