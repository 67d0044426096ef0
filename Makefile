# Convenience wrapper around CMake/CTest.
#   make run   - configure, build, start zembrit in the run/ folder
#   make test  - configure, build, run every test (short xboard games included)
#   make asan  - the same tests under AddressSanitizer + UndefinedBehaviorSanitizer
#   make tsan  - the search and table tests (parallel search, a 2-thread game,
#                concurrent slot access) under ThreadSanitizer
#   make match - the long xboard match against fairymax (40 moves in 2 minutes)
#   make install [PREFIX=/usr/local] [DESTDIR=...] - build, then install the programs and data
#   make pgo   - the profile-guided, link-time optimised build of every program
#                (same search, faster; tools/pgo-build.sh)
#   make package - the profile-guided build, then the Debian package (build/zembrit_*.deb)
# Missing Debian packages are installed first when run as root; otherwise the
# apt-get line is printed and make stops.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
# A plain build; it also switches back a folder that last held the profile-guided one.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZB_PGO=OFF -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF \
            && cmake --build $(BUILD) -j$(JOBS)

.PHONY: all build run plaxtrum test asan tsan match clean install package pgo

all: build

build:
	@tools/ensure-packages.sh build
	$(CONFIGURE)

run: build
	cd run && ../$(BUILD)/zembrit

plaxtrum: build
	cd run && ../$(BUILD)/plaxtrum

test:
	@tools/ensure-packages.sh test
	$(CONFIGURE)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

match:
	@tools/ensure-packages.sh test
	$(CONFIGURE)
	MATCH_LENGTH=long tests/xboard/run_match.sh $(BUILD)/zembrit $(BUILD)/xboard_long_match

asan:
	@tools/ensure-packages.sh asan
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZB_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS) -LE xboard

# Any report fails the run (exit code 66), helpers' included.
tsan:
	@tools/ensure-packages.sh asan
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZB_TSAN=ON
	cmake --build build-tsan -j$(JOBS) --target zembrit zembrit-bench test_search test_tables
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 exitcode=66" ctest --output-on-failure -j$(JOBS) -L "search|tables"

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

pgo:
	@tools/ensure-packages.sh build
	JOBS=$(JOBS) tools/pgo-build.sh $(BUILD)

package:
	@tools/ensure-packages.sh package
	JOBS=$(JOBS) tools/pgo-build.sh $(BUILD)
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan build-tsan
