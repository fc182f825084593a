#!/usr/bin/env python3
"""Checks a winget manifest (the multi-file form) offline: each file is
well-formed YAML that its published JSON schema (kept in
data/packaging/winget/schema) accepts, with no field that the schema does not
name, and names that schema on its first line; the files agree with each
other and with the folder they are in; the installer entry describes the zip
beside it (its name, its SHA-256, the programs it holds, each an .exe as
winget takes portable programs); and the command reaches a console program,
as cmd and PowerShell would find it after winget installed the zip.

    check-winget-manifest.py MANIFEST_FOLDER ZIP

Prints what is wrong and ends with 1, or ends with 0."""

import hashlib
import json
import os
import posixpath
import struct
import sys
import zipfile

import jsonschema
import yaml

SCHEMA_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                             "packaging", "winget", "schema")
KINDS = ["version", "defaultLocale", "locale", "installer"]
# Where cmd and PowerShell look for a command typed without its extension:
# Windows' default PATHEXT, in its order.
PATHEXT = [".com", ".exe", ".bat", ".cmd", ".vbs", ".vbe", ".js", ".jse", ".wsf", ".wsh", ".msc"]
CONSOLE_SUBSYSTEM = 3  # IMAGE_SUBSYSTEM_WINDOWS_CUI; the window programs are 2


def refusing_unknown_fields(schema):
    """The schema with every mapping it describes closed to fields it does not
    name: winget warns of an unknown field, and a misspelt one is lost."""
    if isinstance(schema, dict):
        schema = {key: refusing_unknown_fields(value) for key, value in schema.items()}
        if "properties" in schema and "additionalProperties" not in schema:
            schema["additionalProperties"] = False
    elif isinstance(schema, list):
        schema = [refusing_unknown_fields(value) for value in schema]
    return schema


def load_schemas():
    """The schemas by manifest type, all of one manifest version."""
    schemas = {}
    for kind in KINDS:
        names = [name for name in os.listdir(SCHEMA_FOLDER)
                 if name.startswith("manifest.%s." % kind) and name.endswith(".json")]
        if len(names) != 1:
            sys.exit("%s: expected one schema for %s manifests, found %s" % (SCHEMA_FOLDER, kind, names))
        with open(os.path.join(SCHEMA_FOLDER, names[0]), encoding="utf-8-sig") as stream:
            schema = json.load(stream)
        jsonschema.Draft7Validator.check_schema(schema)
        schemas[kind] = refusing_unknown_fields(schema)
    versions = {schema["properties"]["ManifestVersion"]["default"] for schema in schemas.values()}
    if len(versions) != 1:
        sys.exit("%s: schemas of several manifest versions: %s" % (SCHEMA_FOLDER, sorted(versions)))
    return schemas, versions.pop()


def load(path, schemas, manifest_version, problems):
    with open(path, encoding="utf-8") as stream:
        source = stream.read()
    try:
        manifest = yaml.safe_load(source)
    except yaml.YAMLError as error:
        problems.append("%s: not well-formed YAML: %s" % (path, error))
        return None
    if not isinstance(manifest, dict) or manifest.get("ManifestType") not in schemas:
        problems.append("%s: no ManifestType of %s" % (path, ", ".join(KINDS)))
        return None
    schema = schemas[manifest["ManifestType"]]
    if manifest.get("ManifestVersion") != manifest_version:
        problems.append("%s: ManifestVersion %r, not %s (the kept schemas' version)"
                        % (path, manifest.get("ManifestVersion"), manifest_version))
    if not source.startswith("# yaml-language-server: $schema=%s\n" % schema["$id"]):
        problems.append("%s: does not name its schema %s on its first line" % (path, schema["$id"]))
    validator = jsonschema.Draft7Validator(schema)
    for error in sorted(validator.iter_errors(manifest), key=lambda error: list(error.path)):
        where = "/".join(str(part) for part in error.path) or "(the manifest)"
        problems.append("%s: %s: %s" % (path, where, error.message))
    return manifest


def subsystem(program):
    """The Windows subsystem that a PE program's header names, or None."""
    if len(program) < 0x40 or program[:2] != b"MZ":
        return None
    header = struct.unpack_from("<I", program, 0x3C)[0]
    if program[header:header + 4] != b"PE\0\0":
        return None
    optional_header = header + 24
    return struct.unpack_from("<H", program, optional_header + 68)[0]


def console_command_problems(settings, members, archive):
    """What cmd and PowerShell would start for each command after winget's
    install: with ArchiveBinariesDependOnPath the folder of the programs goes
    on PATH and the command is looked up there by PATHEXT; else winget links
    the command's name plus .exe to the program."""
    problems = []
    nested = settings.get("NestedInstallerFiles", [])
    for item in nested:
        relative = item["RelativeFilePath"].replace("\\", "/")
        command = item.get("PortableCommandAlias") or posixpath.splitext(posixpath.basename(relative))[0]
        if settings.get("ArchiveBinariesDependOnPath"):
            folder = posixpath.dirname(relative)
            found = [posixpath.join(folder, command + extension) for extension in PATHEXT
                     if posixpath.join(folder, command + extension) in members]
            started = found[0] if found else relative
        else:
            started = relative
        if started not in members:
            continue  # reported as missing already
        kind = subsystem(archive.read(started))
        if kind != CONSOLE_SUBSYSTEM:
            problems.append("'%s' in a console starts %s, which is not a console program "
                            "(subsystem %s)" % (command, started, kind))
    return problems


def check_folder(folder, zip_path):
    schemas, manifest_version = load_schemas()
    problems = []
    manifests = {}
    for name in sorted(os.listdir(folder)):
        manifest = load(os.path.join(folder, name), schemas, manifest_version, problems)
        if manifest:
            manifests[name] = manifest
    if problems:
        return problems
    kinds = [manifest["ManifestType"] for manifest in manifests.values()]
    for kind in ["version", "defaultLocale", "installer"]:
        if kinds.count(kind) != 1:
            problems.append("%d manifests of type %s, not one" % (kinds.count(kind), kind))
    if problems:
        return problems

    first = next(iter(manifests.values()))
    identifier, version = first["PackageIdentifier"], first["PackageVersion"]
    by_kind = {manifest["ManifestType"]: manifest for manifest in manifests.values()}
    expected_names = {identifier + ".yaml", identifier + ".installer.yaml"}
    for name, manifest in manifests.items():
        if (manifest["PackageIdentifier"], manifest["PackageVersion"]) != (identifier, version):
            problems.append("%s: another package or version than %s %s" % (name, identifier, version))
        if "PackageLocale" in manifest:
            expected_names.add("%s.locale.%s.yaml" % (identifier, manifest["PackageLocale"]))
    if set(manifests) != expected_names:
        problems.append("file names %s, expected %s" % (sorted(manifests), sorted(expected_names)))
    if by_kind["version"]["DefaultLocale"] != by_kind["defaultLocale"]["PackageLocale"]:
        problems.append("DefaultLocale is not the default locale manifest's PackageLocale")
    parts = [identifier[0].lower()] + identifier.split(".") + [version]
    if not os.path.abspath(folder).endswith(os.path.join("manifests", *parts)):
        problems.append("%s is not manifests/%s" % (folder, "/".join(parts)))

    installer = by_kind["installer"]
    with open(zip_path, "rb") as stream:
        digest = hashlib.sha256(stream.read()).hexdigest()
    with zipfile.ZipFile(zip_path) as archive:
        members = set(archive.namelist())
        for entry in installer["Installers"]:
            if not entry["InstallerUrl"].endswith("/" + os.path.basename(zip_path)):
                problems.append("InstallerUrl %s does not name %s" % (entry["InstallerUrl"], zip_path))
            if entry["InstallerSha256"].lower() != digest:
                problems.append("InstallerSha256 is not the zip's (%s)" % digest.upper())
            settings = dict(installer, **entry)
            if settings.get("InstallerType") != "zip" or settings.get("NestedInstallerType") != "portable":
                problems.append("not a zip of portable programs")
            nested = settings.get("NestedInstallerFiles", [])
            if not nested:
                problems.append("no NestedInstallerFiles")
            for item in nested:
                path = item["RelativeFilePath"].replace("\\", "/")
                if path not in members:
                    problems.append("%s is not in the zip" % item["RelativeFilePath"])
                if not path.lower().endswith(".exe"):
                    problems.append("%s: winget takes only an .exe for a portable program"
                                    % item["RelativeFilePath"])
            problems += console_command_problems(settings, members, archive)
    return problems


def main():
    if len(sys.argv) != 3 or not os.path.isdir(sys.argv[1]) or not os.path.isfile(sys.argv[2]):
        sys.exit(__doc__)
    problems = check_folder(sys.argv[1], sys.argv[2])
    for problem in problems:
        print("winget manifest: " + problem, file=sys.stderr)
    if problems:
        return 1
    print("winget manifest: %s is what its schemas accept and complete, and describes %s"
          % (sys.argv[1], os.path.basename(sys.argv[2])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
