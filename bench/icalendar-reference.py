#!/usr/bin/python3
"""The reference for the calendar import and export: Python's icalendar, with
recurring-ical-events for the import's expansion of events into a window.

usage: icalendar-reference.py import CALENDAR.ics
       icalendar-reference.py export EVENTS

import reads the calendar and takes the events of 2024 from it (as brindle import --from
2024-01-01 --to 2024-12-31 does); export writes EVENTS events of the benchmarks' realistic shape
(title, start and end, description, link) as a calendar. Prints the seconds the work took,
without Python's own start and imports, and the number of events.
"""
import datetime
import sys
import time

import icalendar
import recurring_ical_events


def import_calendar(path):
    with open(path, "rb") as f:
        data = f.read()
    start = time.perf_counter()
    calendar = icalendar.Calendar.from_ical(data)
    events = recurring_ical_events.of(calendar).between(datetime.date(2024, 1, 1), datetime.date(2025, 1, 1))
    count = sum(1 for _ in events)
    return time.perf_counter() - start, count


def export_calendar(count):
    start = time.perf_counter()
    calendar = icalendar.Calendar()
    calendar.add("version", "2.0")
    calendar.add("prodid", "-//Docket bench//EN")
    stamp = datetime.datetime(2024, 1, 1, tzinfo=datetime.timezone.utc)
    for n in range(count):
        event = icalendar.Event()
        event.add("uid", f"{n}@bench")
        event.add("dtstamp", stamp)
        event.add("summary", f"Concert {n:06d}")
        day = datetime.date(2024, n % 12 + 1, n % 28 + 1)
        event.add("dtstart", datetime.datetime.combine(day, datetime.time(19, 30)))
        event.add("dtend", datetime.datetime.combine(day, datetime.time(21, 45)))
        event.add("description", "Doors open half an hour before; tickets at the box office or online. "
                                 f"Bring a blanket, the lawn is damp. {n:06d}")
        event.add("url", f"https://ex.org/{n:06d}")
        calendar.add_component(event)
    text = calendar.to_ical()
    return time.perf_counter() - start, len(text)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("import", "export"):
        sys.exit(__doc__)
    seconds, count = import_calendar(sys.argv[2]) if sys.argv[1] == "import" else export_calendar(int(sys.argv[2]))
    print(f"{seconds:.6f} {count}")


if __name__ == "__main__":
    main()
