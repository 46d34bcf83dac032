"""Sample answers for every endpoint of the Orvex service, served under the prefix "/api".

Demo.lookup(method, target, body) returns (status, value): a JSON value for a 2xx answer, or a
short text for an error answer. The data comes from demo_data.json.
"""

import json
import re
import urllib.parse

PREFIX = "/api"


class Demo:
    def __init__(self, data_path):
        with open(data_path, encoding="utf-8") as f:
            self.data = json.load(f)
        # The foreign-influence lookup keeps the system as written, so match it in any case.
        self.foci = {k.upper().split("/", 1)[0] + "/" + k.split("/", 1)[1]: v
                     for k, v in self.data["foci"].items()}

    def lookup(self, method, target, body):
        parsed = urllib.parse.urlsplit(target)
        path = parsed.path
        query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
        if not path.startswith(PREFIX + "/"):
            return 404, "not found"
        path = path[len(PREFIX):]

        if method == "POST" and path == "/foci/present":
            return self._foci_bulk(body)
        if method != "GET":
            return 405, "method not allowed"

        m = re.fullmatch(r"/package/([^/]+)/(.+)", path)
        if m:
            return self._found(self.data["packages"].get(m.group(1) + "/" + m.group(2)),
                               "package not found")
        m = re.fullmatch(r"/foci/present/([^/]+)/(.+)", path)
        if m:
            entry = self.foci.get(m.group(1).upper() + "/" + m.group(2))
            if entry is None:
                return 404, "package not found"
            return 200, {entry["package"]: entry}
        m = re.fullmatch(r"/repository/([^/]+)/(ossf_scorecards|releases|tags|users|commit_count)",
                         path)
        if m:
            repo = self.data["repositories"].get(m.group(1))
            if repo is None:
                return 404, "repository not found"
            if m.group(2) == "commit_count":
                return self._commit_count(repo, query)
            return 200, repo[m.group(2)]
        m = re.fullmatch(r"/user/id/(-?\d+)", path)
        if m:
            return self._found(self.data["users"].get(m.group(1)), "user not found")
        if path == "/user/search":
            return self._search(query)
        return 404, "not found"

    @staticmethod
    def _found(value, message):
        return (404, message) if value is None else (200, value)

    def _foci_bulk(self, body):
        try:
            wanted = json.loads(body.decode("utf-8") or "null")
        except (UnicodeDecodeError, ValueError):
            return 400, "invalid request body"
        if not isinstance(wanted, dict):
            return 400, "invalid request body"
        answer = {}
        for name, request in wanted.items():
            if not isinstance(request, dict):
                return 400, "invalid request body"
            system = str(request.get("packageSystem", "")).upper()
            entry = self.foci.get(system + "/" + str(request.get("packageName", name)))
            if entry is not None:
                answer[entry["package"]] = entry
        return 200, answer

    @staticmethod
    def _commit_count(repo, query):
        commits = repo["commits"]
        start = query.get("start_date", [""])[0]
        end = query.get("end_date", [""])[0]
        # Dates compare as text: the stored ones are RFC 3339 in UTC, so a prefix such as
        # 2024-01-01 or 2024-01-01T00:00:00 orders correctly against them.
        selected = [c for c in commits
                    if (not start or c["Date"] >= start) and (not end or c["Date"] < end)]
        limit = query.get("limit", [""])[0]
        if limit:
            if not re.fullmatch(r"\d+", limit):
                return 400, "invalid limit"
            selected = selected[: int(limit)]
        return 200, {"TotalCommits": len(commits), "NumCommits": len(selected),
                      "Commits": selected}

    def _search(self, query):
        text = query.get("query", [""])[0].strip().lower()
        if not text:
            return 400, "query parameter is required"
        matches = []
        for actor in self.data["threat_actors"]:
            emails = [e.lower() for e in actor.get("emails", [])]
            if text in emails or text in actor.get("github_username", "").lower():
                matches.append(actor)
        return 200, matches
