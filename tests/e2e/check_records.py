#!/usr/bin/env python3
"""Validates the updater's run events or report lines against the schema.

    check_records.py SCHEMA events FILE        every line an event object
    check_records.py SCHEMA report FILE        every line a JSON report line
    check_records.py SCHEMA report-csv FILE    a header, then every row a report line

Prints one line per problem and ends 1 when there is any, 2 when the file
holds no record at all; else prints the number of records checked and ends 0.
"""
import csv
import json
import sys

import jsonschema


def validator(schema, definition=None):
    if definition is not None:
        schema = {"$schema": schema["$schema"], "$defs": schema["$defs"],
                  "$ref": "#/$defs/" + definition}
    return jsonschema.Draft202012Validator(schema)


def csv_records(path, columns):
    """The CSV rows as the JSON line's objects: an empty field is null, and
    a field whose column holds numbers is a number."""
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0] != list(columns):
        yield 1, None, "the header is %r, not %r" % (rows[0] if rows else None, list(columns))
        return
    for number, row in enumerate(rows[1:], start=2):
        if len(row) != len(columns):
            yield number, None, "%d fields, not %d" % (len(row), len(columns))
            continue
        record = {}
        for name, field in zip(columns, row):
            kind = columns[name]
            if field == "":
                record[name] = None
            elif "integer" in kind and field.lstrip("-").isdigit():
                record[name] = int(field)
            else:
                record[name] = field
        yield number, record, None


def json_records(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            if not line.endswith("\n"):
                yield number, None, "the line is cut: no line feed"
                continue
            try:
                yield number, json.loads(line), None
            except json.JSONDecodeError as e:
                yield number, None, "not JSON: %s: %r" % (e, line[:200])


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ("events", "report", "report-csv"):
        print(__doc__, file=sys.stderr)
        return 64
    schema_path, what, path = sys.argv[1:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    if what == "events":
        check, records = validator(schema), json_records(path)
    elif what == "report":
        check, records = validator(schema, "report_line"), json_records(path)
    else:
        properties = schema["$defs"]["report_line"]["properties"]
        columns = {}
        for name, prop in properties.items():
            target = schema["$defs"][prop["$ref"].split("/")[-1]] if "$ref" in prop else prop
            kind = target.get("type", [])
            if "enum" in target and all(isinstance(v, int) for v in target["enum"]):
                kind = "integer"
            if isinstance(target.get("const"), int):
                kind = "integer"
            columns[name] = kind if isinstance(kind, list) else [kind]
        check, records = validator(schema, "report_line"), csv_records(path, columns)
    problems = checked = 0
    for number, record, problem in records:
        if problem is None:
            checked += 1
            for error in check.iter_errors(record):
                problem = "%s at %s" % (error.message, "/".join(map(str, error.path)))
                break
        if problem is not None:
            problems += 1
            print("%s:%d: %s" % (path, number, problem))
    if problems:
        return 1
    if checked == 0:
        print("%s: no records" % path)
        return 2
    print("%d records valid" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
