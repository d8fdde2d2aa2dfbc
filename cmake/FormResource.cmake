# lumivor_form_resource(): text form files as binary resources of a target.
if(WIN32)
  enable_language(RC)
endif()

# lumivor_form_resource(<target> <RESOURCE_NAME> <text form file>): the form, converted to binary,
# linked into <target> as the RCDATA resource RESOURCE_NAME. Off Windows there are no resources;
# the form is still converted, so a broken form file fails the build there too.
# LUMIVOR_FORMCONV names the converter, a program of the build machine; LUMIVOR_FORMCONV_TARGET, where
# it is built in the same project, the target that builds it. This file is also installed with the
# package, for projects of their own.
function(lumivor_form_resource target resname textfile)
  get_filename_component(text ${textfile} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/forms)
  set(bin ${dir}/${resname}.bin)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${LUMIVOR_FORMCONV} tobinary ${text} ${bin}
    DEPENDS ${text} ${LUMIVOR_FORMCONV_TARGET}
    COMMENT "Converting form ${textfile} to ${resname}" VERBATIM)
  if(LUMIVOR_FORMCONV_TARGET)
    add_dependencies(${target} ${LUMIVOR_FORMCONV_TARGET})
  endif()
  target_sources(${target} PRIVATE ${bin})
  if(WIN32)
    set(rc ${dir}/${resname}.rc)
    file(WRITE ${rc}.in "${resname} RCDATA \"${bin}\"\n")
    configure_file(${rc}.in ${rc} COPYONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${bin})
    target_sources(${target} PRIVATE ${rc})
  endif()
endfunction()
