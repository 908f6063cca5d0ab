# The two ad unit identifiers are build settings. Both belong to one publisher
# account: same 11-character prefix and 16-digit publisher number, then "/" and
# a 10-digit ad unit number of their own.
set(KUIS_BANNER_AD_UNIT "qz-app-pub-0000000000000001/0000000001" CACHE STRING "Banner ad unit identifier")
set(KUIS_INTERSTITIAL_AD_UNIT "qz-app-pub-0000000000000001/0000000002" CACHE STRING "Interstitial ad unit identifier")

set(_kuis_ad_unit_form "^[A-Za-z-][A-Za-z-][A-Za-z-][A-Za-z-][A-Za-z-][A-Za-z-][A-Za-z-][A-Za-z-][A-Za-z-][A-Za-z-][A-Za-z-][0-9]+/[0-9]+$")

function(_kuis_check_ad_unit var)
  set(id "${${var}}")
  string(LENGTH "${id}" len)
  string(REGEX MATCH "${_kuis_ad_unit_form}" ok "${id}")
  if(NOT len EQUAL 38 OR NOT ok)
    message(FATAL_ERROR "${var} is '${id}': an ad unit identifier is 38 characters: "
      "an 11-character prefix, a 16-digit publisher number, '/', a 10-digit ad unit number")
  endif()
  string(SUBSTRING "${id}" 27 1 slash)
  if(NOT slash STREQUAL "/")
    message(FATAL_ERROR "${var} is '${id}': expected 16 publisher digits then '/' then 10 ad unit digits")
  endif()
endfunction()

_kuis_check_ad_unit(KUIS_BANNER_AD_UNIT)
_kuis_check_ad_unit(KUIS_INTERSTITIAL_AD_UNIT)

string(SUBSTRING "${KUIS_BANNER_AD_UNIT}" 0 28 _kuis_banner_account)
string(SUBSTRING "${KUIS_INTERSTITIAL_AD_UNIT}" 0 28 _kuis_interstitial_account)
if(NOT _kuis_banner_account STREQUAL _kuis_interstitial_account)
  message(FATAL_ERROR "KUIS_BANNER_AD_UNIT and KUIS_INTERSTITIAL_AD_UNIT must share prefix and publisher number "
    "('${_kuis_banner_account}' vs '${_kuis_interstitial_account}')")
endif()
if(KUIS_BANNER_AD_UNIT STREQUAL KUIS_INTERSTITIAL_AD_UNIT)
  message(FATAL_ERROR "KUIS_BANNER_AD_UNIT and KUIS_INTERSTITIAL_AD_UNIT must name two different ad units")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/ad_unit_ids.h.in ${CMAKE_CURRENT_BINARY_DIR}/generated/ad_unit_ids.h @ONLY)
