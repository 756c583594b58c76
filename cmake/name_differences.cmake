# name_differences(<first> <second> <only in first> <only in second>)
# For two list variables of names: the names of <first> that <second> lacks and the names
# of <second> that <first> lacks, into the two variables named last.
function(name_differences first second only_first only_second)
  set(left ${${first}})
  set(right ${${second}})
  if(left AND right)
    list(REMOVE_ITEM left ${${second}})
    list(REMOVE_ITEM right ${${first}})
  endif()
  set(${only_first} ${left} PARENT_SCOPE)
  set(${only_second} ${right} PARENT_SCOPE)
endfunction()
