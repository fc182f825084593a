#!/usr/bin/env python3
"""Checks a winget manifest (the multi-file form of manifest version 1.6.0)
against the rules of its schema that matter for it, offline: each file is
well-formed YAML of the right type with every required field, no unknown
field, and values of the right type, pattern, length and choice; the files
agree with each other and with the folder they are in; and the installer
entry describes the zip beside it (its name, its SHA-256, the programs it
holds).

    check-winget-manifest.py MANIFEST_FOLDER ZIP

Prints what is wrong and ends with 1, or ends with 0."""

import datetime
import hashlib
import os
import re
import sys
import zipfile

import yaml

MANIFEST_VERSION = "1.6.0"

# Patterns and limits of the schema's fields.
UNSAFE = r"\\/:\*\?\"<>\|\x01-\x1f"
IDENTIFIER = r"^[^\.\s%s]{1,32}(\.[^\.\s%s]{1,32}){1,7}$" % (UNSAFE, UNSAFE)
VERSION = r"^[^%s]+$" % UNSAFE
LOCALE = r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"
URL = r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$"
SHA256 = r"^[A-Fa-f0-9]{64}$"
OS_NUMBER = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
OS_VERSION = r"^%s(\.%s){0,3}$" % (OS_NUMBER, OS_NUMBER)


def text(minimum=1, maximum=None, pattern=None, choices=None):
    def check(value):
        if not isinstance(value, str):
            return "is not a string (quote it)"
        if len(value) < minimum or (maximum and len(value) > maximum):
            return "has %d characters, not %d to %s" % (len(value), minimum, maximum)
        if pattern and not re.match(pattern, value):
            return "does not match %s" % pattern
        if choices and value not in choices:
            return "is not one of %s" % ", ".join(choices)
        return None
    return check


def date(value):
    try:
        datetime.date.fromisoformat(value)
    except (TypeError, ValueError):
        return "is not a date written YYYY-MM-DD in quotes"
    return None


def items(each, maximum):
    def check(value):
        if not isinstance(value, list) or not value:
            return "is not a list"
        if len(value) > maximum or len(set(map(str, value))) != len(value):
            return "has more than %d items or repeats one" % maximum
        for item in value:
            problem = each(item)
            if problem:
                return "item %r %s" % (item, problem)
        return None
    return check


def fields(required, optional):
    def check(value):
        if not isinstance(value, dict):
            return "is not a mapping"
        return problems_of(value, required, optional) or None
    return check


def problems_of(mapping, required, optional):
    problems = ["missing field %s" % name for name in required if name not in mapping]
    rules = dict(required, **optional)
    for name, value in mapping.items():
        if name not in rules:
            problems.append("unknown field %s" % name)
            continue
        problem = rules[name](value)
        if problem:
            problems.append("%s %s" % (name, problem))
    return "; ".join(problems)


COMMON = {
    "PackageIdentifier": text(pattern=IDENTIFIER, maximum=128),
    "PackageVersion": text(pattern=VERSION, maximum=128),
    "ManifestVersion": text(choices=[MANIFEST_VERSION]),
}
LOCALE_OPTIONAL = {
    "Publisher": text(2, 256), "PublisherUrl": text(pattern=URL, maximum=2048),
    "PublisherSupportUrl": text(pattern=URL, maximum=2048),
    "PrivacyUrl": text(pattern=URL, maximum=2048), "Author": text(2, 256),
    "PackageName": text(2, 256), "PackageUrl": text(pattern=URL, maximum=2048),
    "License": text(3, 512), "LicenseUrl": text(pattern=URL, maximum=2048),
    "Copyright": text(3, 512), "CopyrightUrl": text(pattern=URL, maximum=2048),
    "ShortDescription": text(3, 256), "Description": text(3, 10000),
    "Tags": items(text(1, 40), 16), "ReleaseNotes": text(1, 10000),
    "ReleaseNotesUrl": text(pattern=URL, maximum=2048),
    "InstallationNotes": text(1, 10000),
}
NESTED_FILE = fields({"RelativeFilePath": text(1, 512)},
                     {"PortableCommandAlias": text(1, 40)})
INSTALLER = {
    "Platform": items(text(choices=["Windows.Desktop", "Windows.Universal"]), 2),
    "MinimumOSVersion": text(pattern=OS_VERSION),
    "InstallerType": text(choices=["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft",
                                   "wix", "burn", "pwa", "portable"]),
    "NestedInstallerType": text(choices=["msix", "msi", "appx", "exe", "inno", "nullsoft",
                                         "wix", "burn", "portable"]),
    "NestedInstallerFiles": items(NESTED_FILE, 1024),
    "Scope": text(choices=["user", "machine"]),
    "Commands": items(text(1, 40), 16),
    "ReleaseDate": date,
}
INSTALLER_ENTRY = fields(
    {"Architecture": text(choices=["x86", "x64", "arm", "arm64", "neutral"]),
     "InstallerUrl": text(pattern=URL, maximum=2048),
     "InstallerSha256": text(pattern=SHA256)},
    INSTALLER)
# Per manifest type: required fields, optional fields.
TYPES = {
    "version": (dict(COMMON, DefaultLocale=text(pattern=LOCALE, maximum=20)), {}),
    "defaultLocale": (dict(COMMON, PackageLocale=text(pattern=LOCALE, maximum=20),
                           **{name: LOCALE_OPTIONAL[name] for name in
                              ["Publisher", "PackageName", "License", "ShortDescription"]}),
                      dict(LOCALE_OPTIONAL, Moniker=text(1, 40))),
    "locale": (dict(COMMON, PackageLocale=text(pattern=LOCALE, maximum=20)), LOCALE_OPTIONAL),
    "installer": (dict(COMMON, Installers=items(INSTALLER_ENTRY, 1024)), INSTALLER),
}


def load(path, problems):
    with open(path, encoding="utf-8") as stream:
        source = stream.read()
    try:
        manifest = yaml.safe_load(source)
    except yaml.YAMLError as error:
        problems.append("%s: not well-formed YAML: %s" % (path, error))
        return None
    if not isinstance(manifest, dict) or manifest.get("ManifestType") not in TYPES:
        problems.append("%s: no known ManifestType" % path)
        return None
    kind = manifest.pop("ManifestType")
    schema = "https://aka.ms/winget-manifest.%s.%s.schema.json" % (kind.lower(), MANIFEST_VERSION)
    if not source.startswith("# yaml-language-server: $schema=%s\n" % schema):
        problems.append("%s: does not name its schema %s on its first line" % (path, schema))
    required, optional = TYPES[kind]
    found = problems_of(manifest, required, optional)
    if found:
        problems.append("%s: %s" % (path, found))
    manifest["ManifestType"] = kind
    return manifest


def check_folder(folder, zip_path):
    problems = []
    manifests = {}
    for name in sorted(os.listdir(folder)):
        manifest = load(os.path.join(folder, name), problems)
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
            if not path.endswith(".exe"):
                problems.append("%s: a portable program is an .exe" % item["RelativeFilePath"])
    return problems


def main():
    if len(sys.argv) != 3 or not os.path.isdir(sys.argv[1]) or not os.path.isfile(sys.argv[2]):
        sys.exit(__doc__)
    problems = check_folder(sys.argv[1], sys.argv[2])
    for problem in problems:
        print("winget manifest: " + problem, file=sys.stderr)
    if problems:
        return 1
    print("winget manifest: %s is well-formed and complete, and describes %s"
          % (sys.argv[1], os.path.basename(sys.argv[2])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
