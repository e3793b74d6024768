function db = cell_struct_forms()
% Struct arrays, dynamic fields, comma lists and cell manipulation.
db = struct('name', {'ann', 'bob', 'cy'}, 'age', {31, 42, 27});
ages = [db.age];
names = {db.name};
[db.active] = deal(true);
db(2).address.city = 'Springfield';
db(2).address.zip = '00000';
[~, order] = sort(ages, 'descend');
db = db(order);
older = db([db.age] > 30);
field = 'age';
for k = 1:numel(db)
    db(k).(field) = db(k).(field) + 1;
    db(k).(['tag_' num2str(k)]) = k;
end
f = fieldnames(db);
for k = 1:numel(f)
    fprintf('%s\n', f{k});
end
db = rmfield(db, 'active');
s = struct();
s.a.b.c = 1;
s.a.b.d = {1, 'two', [3 4]};
x = s.a.b.d{3}(2);
s = setfield(s, 'e', 5);
v = getfield(s, 'e');
c = cell(2, 3);
c(:) = {0};
c{1, 2} = 'x';
c(2, :) = [];
flat = c(:)';
nums = cellfun(@(e) e * 2, {1, 2, 3});
strs = cellfun(@(e) [e '!'], names, 'UniformOutput', false);
[mn, mx] = cellfun(@(e) deal(min(e), max(e)), {[1 2], [3 4]});
nested = {{1, {2, 3}}, 4};
deep = nested{1}{2}{1};
isc = iscellstr(names) && ~isempty(c);
t = struct2cell(s);
sa = arrayfun(@(p) p.age * 2, db);
m = containers.Map({'a', 'b'}, {1, 2});
if isKey(m, 'a')
    m('c') = m('a') + m('b');
end
ks = keys(m);
count = m.Count;
disp({ages, names, older, x, v, flat, nums, strs, mn, mx, deep, isc, t, sa, ks, count});
end
