# The compiler and linker flags of every Debian package build, debian/rules'
# and `make package`'s alike: dpkg-buildflags with all its hardening (PIE,
# BIND_NOW), and on x86 the control-flow protection (CET) that this dpkg
# does not add itself.
export DEB_BUILD_MAINT_OPTIONS = hardening=+all
DEB_HOST_ARCH_CPU ?= $(shell dpkg-architecture -qDEB_HOST_ARCH_CPU 2>/dev/null)
ifneq (,$(filter amd64 i386,$(DEB_HOST_ARCH_CPU)))
export DEB_CFLAGS_MAINT_APPEND += -fcf-protection
export DEB_CXXFLAGS_MAINT_APPEND += -fcf-protection
endif
ifneq (,$(filter amd64 arm64 i386 ppc64el s390x,$(DEB_HOST_ARCH_CPU)))
export DEB_CFLAGS_MAINT_APPEND += -fstack-clash-protection
export DEB_CXXFLAGS_MAINT_APPEND += -fstack-clash-protection
endif
