#!/usr/bin/env python3
"""Prints the description of the first accessible object called NAME in the
application called APP, as a screen reader reads it over the accessibility
bus. Exits with 1 if none shows within the time limit."""
import sys
import time

import pyatspi


def find(acc, name, depth=0):
    if acc is None or depth > 40:
        return None
    try:
        if acc.name == name:
            return acc
        for i in range(acc.childCount):
            found = find(acc.getChildAtIndex(i), name, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while it was read
        return None
    return None


def main():
    app_name, name = sys.argv[1], sys.argv[2]
    limit = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    end = time.monotonic() + limit
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == app_name:
                acc = find(app, name)
                if acc is not None:
                    print(acc.description)
                    return 0
        time.sleep(0.2)
    return 1


if __name__ == "__main__":
    sys.exit(main())
