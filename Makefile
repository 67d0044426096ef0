# Convenience wrapper around CMake/CTest.
#   make run   - configure, build, start zembrit in the run/ folder
#   make test  - configure, build, run every test
#   make asan  - the same tests under AddressSanitizer + UndefinedBehaviorSanitizer
#   make install [PREFIX=/usr/local] [DESTDIR=...] - build, then install the programs and data
#   make package - build, then the Debian package (build/zembrit_*.deb)
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run plaxtrum test asan deps clean install package

all: build

deps:
	@command -v cmake >/dev/null || { echo "cmake is missing: apt-get install -y cmake"; exit 1; }
	@command -v g++ >/dev/null || { echo "g++ is missing: apt-get install -y g++"; exit 1; }
	@test -f /usr/include/gtest/gtest.h || test -f /usr/local/include/gtest/gtest.h || { echo "GoogleTest is missing: apt-get install -y libgtest-dev"; exit 1; }
	@test -f /usr/include/ncurses.h || test -f /usr/include/ncursesw/ncurses.h || { echo "ncurses is missing: apt-get install -y libncurses-dev"; exit 1; }

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

run: build
	cd run && ../$(BUILD)/zembrit

plaxtrum: build
	cd run && ../$(BUILD)/plaxtrum

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZB_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS) -LE xboard

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan
