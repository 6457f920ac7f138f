# Every template is read with the program's parser when the program is
# built (TOOL is check-templates, built for the machine that builds): a
# template that names a control resources/resource.h does not know, or that
# the parser refuses for any other reason, fails the build with the
# template's name and line. TARGET is built only after the check.
function(redar_check_templates tool tool_target target)
  file(GLOB dialogs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.dlg)
  set(stamp ${CMAKE_BINARY_DIR}/templates.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${tool} ${stamp} ${dialogs}
    DEPENDS ${tool_target} ${tool} ${dialogs} ${PROJECT_SOURCE_DIR}/resources/resource.h
    COMMENT "Checking the dialog templates")
  add_custom_target(templates_checked DEPENDS ${stamp})
  add_dependencies(${target} templates_checked)
endfunction()
