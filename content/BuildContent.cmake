# Content build step (cmake -P): stages both package versions with the game-code library as the asset
# Assets/AssetBundle/Codes/HotUpdate.dll.bytes and runs the content builder on them.
# Inputs: SOURCE_DIR, OUTPUT_DIR, GAME_CODE, BUILDER, STAMP.
set(app_version 1.0)
set(server ${OUTPUT_DIR}/server/CDN/Quellhaven/Android/${app_version})
set(player ${OUTPUT_DIR}/player)

file(REMOVE_RECURSE ${OUTPUT_DIR}/stage ${OUTPUT_DIR}/server ${player})

function(stage version)
  set(dir ${OUTPUT_DIR}/stage/${version})
  file(COPY ${SOURCE_DIR}/package/ DESTINATION ${dir})
  # Overlay files replace staged ones whatever their timestamps (file(COPY) would skip equal ones).
  foreach(overlay ${ARGN})
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/${overlay} ${SOURCE_DIR}/${overlay}/*)
    foreach(file ${files})
      get_filename_component(parent ${dir}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(COPY_FILE ${SOURCE_DIR}/${overlay}/${file} ${dir}/${file})
    endforeach()
  endforeach()
  file(COPY_FILE ${GAME_CODE} ${dir}/Assets/AssetBundle/Codes/HotUpdate.dll.bytes)
endfunction()

function(build version)
  execute_process(
    COMMAND ${BUILDER} --content ${OUTPUT_DIR}/stage/${version} --version ${version} --output ${server}
            --encrypt Assets/AssetBundle/Codes ${ARGN}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "content builder failed for ${version}")
  endif()
endfunction()

stage(1.0.0)
stage(1.0.1 package-1.0.1)
file(COPY ${SOURCE_DIR}/builtin/ DESTINATION ${player}/builtin)

# 1.0.0 ships inside the application; 1.0.1 is only on the server.
build(1.0.0 --streaming-assets ${player}/streaming --builtin Assets --builtin-resources ${player}/builtin
      --pipeline BuiltinBuildPipeline)
build(1.0.1)
file(TOUCH ${STAMP})
