// When this version of the library was built, as its reports show it.
#pragma once

inline constexpr const char *QIVCOM_BUILD_DATE = "Sep 29 2009";
inline constexpr const char *QIVCOM_BUILD_TIME = "10:29:38";
