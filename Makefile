# The two commands of the README. Both install what is missing first.
BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOCKET_SANITIZE=ON
# The unit and ui tests run once more in a Release build: there the allocator hands freed memory
# straight back and identical functions may share one address, faults the sanitizers' build hides.
RELEASE_TEST ?= build-release-test

.PHONY: deps build test release-test demo bench clean

deps:
	tools/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) release-test

release-test: deps
	cmake -S . -B $(RELEASE_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_TEST) -j $(JOBS)
	ctest --test-dir $(RELEASE_TEST) -L '^(unit|ui)$$' --no-tests=error --output-on-failure -j $(JOBS)

demo: build
	tools/demo $(BUILD)

bench: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOCKET_BENCH=ON
	cmake --build build-release -j $(JOBS)
	tools/run-benchmarks build-release

clean:
	rm -rf $(BUILD) build-release $(RELEASE_TEST)
