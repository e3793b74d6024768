classdef (Sealed) Config < handle
    properties (Constant = true, Hidden)
        Defaults = struct( ...
            'tol', 1e-6, ...
            'maxIter', 100);
        Names = {'alpha', 'beta', ...
                 'gamma'};
    end
    properties (Transient, Access = {?Solver, ?pkg.Helper})
        Cache = containers.Map('KeyType', 'char', 'ValueType', 'any')
        Matrix = [1 2; 3 4]
        Handle = @(x) x.^2
    end
    %{
    Old section removed
    %}
    events
    end
    methods (Access = {?Solver})
        function set.Cache(obj, val)
            obj.Cache = val;
        end
        function val = get.Cache(obj)
            val = obj.Cache;
        end
    end
    methods (Static)
        function obj = instance()
            persistent inst
            if isempty(inst) || ~isvalid(inst)
                inst = Config();
            end
            obj = inst;
        end
    end
    methods (Hidden)
        function tf = isMeta(obj)
            tf = isa(obj, 'Config') && metaclass(obj) == ?Config;
            mc = ?pkg.sub.Thing;
        end
    end
end
