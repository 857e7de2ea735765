# A host of downloaded game code (the player, and test binaries that load game code in-process) carries the
# whole layer: every library linked in whole and its symbols exported, because game code may call any
# public class of the platform layer, Main/ or QuorinSDK/.
set(QH_LAYER_LIBRARIES engine respkg coderuntime javainterop mainsys quorinsdk)

function(qh_carry_whole_layer target)
  set(archives)
  foreach(library ${QH_LAYER_LIBRARIES})
    list(APPEND archives "$<TARGET_FILE:${library}>")
  endforeach()
  list(JOIN archives "," archive_list)
  target_link_libraries(${target} PRIVATE ${QH_LAYER_LIBRARIES})
  target_link_options(${target} PRIVATE "LINKER:--whole-archive,${archive_list},--no-whole-archive")
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
